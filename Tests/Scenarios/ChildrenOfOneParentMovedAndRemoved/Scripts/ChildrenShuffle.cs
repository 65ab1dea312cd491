using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

// 300 children C0..C299 of one parent: the newest hundred leave newest first, the oldest fifty
// oldest first; three are moved to the front, the end and the front; every tenth is destroyed at
// the frame's end and the last five at once, newest first. After each stage it logs how many
// children are left, how many answer their sibling index with their place (asked from the last),
// the names at both ends and how often the parent heard its children change.
public class ChildrenShuffle : MonoBehaviour
{
    const int kCount = 300;
    readonly Dictionary<int, Transform> m_Children = new Dictionary<int, Transform>();
    int m_Changes;

    void OnTransformChildrenChanged() { ++m_Changes; }

    Transform Child(int number) { return m_Children[number]; }

    string Ends()
    {
        int count = transform.childCount;
        return transform.GetChild(0).name + " " + transform.GetChild(1).name + " " + transform.GetChild(2).name + " .. " +
               transform.GetChild(count - 3).name + " " + transform.GetChild(count - 2).name + " " + transform.GetChild(count - 1).name;
    }

    void Report(string stage)
    {
        int count = transform.childCount;
        int right = 0;
        for (int i = count - 1; i >= 0; --i)
        {
            if (transform.GetChild(i).GetSiblingIndex() == i)
                ++right;
        }
        Debug.Log(stage + ": " + count + " children, " + right + " at their index, " + Ends() + ", changes " + m_Changes);
    }

    IEnumerator Start()
    {
        for (int i = 0; i < kCount; ++i)
        {
            GameObject child = new GameObject("C" + i);
            child.transform.SetParent(transform, false);
            m_Children[i] = child.transform;
        }
        m_Changes = 0;
        Report("made");

        for (int i = kCount - 1; i >= 200; --i)
            Child(i).SetParent(null, false);
        for (int i = 0; i < 50; ++i)
            Child(i).SetParent(null, false);
        Report("left");

        Child(199).SetAsFirstSibling();
        Child(50).SetAsLastSibling();
        Child(100).SetSiblingIndex(0);
        Report("moved");
        Debug.Log("indices C100 " + Child(100).GetSiblingIndex() + " C199 " + Child(199).GetSiblingIndex() + " C51 " +
                  Child(51).GetSiblingIndex() + " C99 " + Child(99).GetSiblingIndex() + " C101 " + Child(101).GetSiblingIndex() +
                  " C198 " + Child(198).GetSiblingIndex() + " C50 " + Child(50).GetSiblingIndex());

        for (int i = 50; i < 200; i += 10)
            Destroy(Child(i).gameObject);
        yield return null;
        Report("destroyed");

        for (int i = 198; i >= 194; --i)
            DestroyImmediate(Child(i).gameObject);
        Report("destroyed at once");
        Debug.Log("indices C199 " + Child(199).GetSiblingIndex() + " C51 " + Child(51).GetSiblingIndex() + " C101 " +
                  Child(101).GetSiblingIndex() + " C193 " + Child(193).GetSiblingIndex());
        Application.Quit();
    }
}
