using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

// 200 children C0..C199 of one parent. In the first frame the oldest fifty are destroyed at once,
// oldest first, three children go first, then C50 and C52..C99 are destroyed at the frame's end,
// oldest first, and C100 goes first. In the second, ten times over, the oldest of C101..C110 left
// is destroyed at once and the last child goes first. After each stage it logs the count, how
// many children answer their sibling index with their place, the names at both ends, some
// children's indices and how often the parent heard its children change, with the count it saw
// the last time.
public class OldestGoFirst : MonoBehaviour
{
    const int kCount = 200;
    readonly Dictionary<int, Transform> m_Children = new Dictionary<int, Transform>();
    int m_Heard;
    int m_CountLastHeard;

    void OnTransformChildrenChanged()
    {
        ++m_Heard;
        m_CountLastHeard = transform.childCount;
    }

    Transform Child(int number) { return m_Children[number]; }

    string Name(int index) { return transform.GetChild(index).name; }

    void Log(string stage, params int[] numbers)
    {
        int count = transform.childCount;
        int answering = 0;
        for (int i = count - 1; i >= 0; --i)
            answering += transform.GetChild(i).GetSiblingIndex() == i ? 1 : 0;
        string line = stage + ": " + count + " children, " + answering + " answer their place, " + Name(0) + " " + Name(1) + " " + Name(2) +
                      " .. " + Name(count - 3) + " " + Name(count - 2) + " " + Name(count - 1) + ";";
        foreach (int number in numbers)
            line += " C" + number + " " + Child(number).GetSiblingIndex();
        Debug.Log(line + "; heard " + m_Heard + ", last with " + m_CountLastHeard);
    }

    IEnumerator Start()
    {
        for (int i = 0; i < kCount; ++i)
        {
            GameObject child = new GameObject("C" + i);
            child.transform.SetParent(transform, false);
            m_Children[i] = child.transform;
        }
        m_Heard = 0;
        Log("made", 0, 199);

        for (int i = 0; i < 50; ++i)
            DestroyImmediate(Child(i).gameObject);
        Log("oldest gone", 50, 199);

        Child(199).SetAsFirstSibling();
        Child(150).SetAsFirstSibling();
        Child(51).SetAsFirstSibling();
        Log("three first", 51, 150, 199, 50, 52, 149, 151, 198);

        for (int i = 50; i < 100; ++i)
        {
            if (i != 51)
                Destroy(Child(i).gameObject);
        }
        Child(100).SetAsFirstSibling();
        Log("to go at the end", 100, 51, 150, 199, 50, 52, 99, 101);
        yield return null;
        Log("gone at the end", 100, 51, 150, 199, 101, 149, 151, 198);

        for (int i = 101; i <= 110; ++i)
        {
            DestroyImmediate(Child(i).gameObject);
            transform.GetChild(transform.childCount - 1).SetAsFirstSibling();
        }
        Log("oldest gone, last first", 189, 198, 100, 51, 150, 199, 111, 149, 151, 188);
        Application.Quit();
    }
}
