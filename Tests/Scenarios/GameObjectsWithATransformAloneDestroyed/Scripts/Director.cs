using System.Collections;
using System.Collections.Generic;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Game objects with a transform and nothing else, made by the script or loaded with the scene, are
// destroyed at once and at the frame's end: at the root, inactive, as children of the director's
// game object (which hears each one leave), one while the director hears another leave, one under
// an inactive parent and one that has a child of its own. After each stage it logs the scene's
// root count, the director's and the inactive parent's child counts, how often the director heard
// its children change (with the count it saw the last time), and whether the named objects live.
public class Director : MonoBehaviour
{
    readonly Dictionary<string, GameObject> m_Objects = new Dictionary<string, GameObject>();
    int m_Heard;
    int m_CountLastHeard;
    GameObject m_DestroyWhenHeard;

    void OnTransformChildrenChanged()
    {
        ++m_Heard;
        m_CountLastHeard = transform.childCount;
        if (m_DestroyWhenHeard != null)
        {
            GameObject other = m_DestroyWhenHeard;
            m_DestroyWhenHeard = null;
            DestroyImmediate(other);
        }
    }

    GameObject Make(string name, Transform parent)
    {
        GameObject made = new GameObject(name);
        if (parent != null)
            made.transform.SetParent(parent, false);
        m_Objects[name] = made;
        return made;
    }

    void Log(string stage, params string[] names)
    {
        string line = stage + ": " + SceneManager.GetActiveScene().rootCount + " roots, " + transform.childCount + " children, V has " +
                      m_Objects["V"].transform.childCount + ", heard " + m_Heard + " (last with " + m_CountLastHeard + ");";
        foreach (string name in names)
            line += " " + name + (m_Objects[name] == null ? " gone" : " alive");
        Debug.Log(line);
    }

    void DestroyNow(params string[] names)
    {
        foreach (string name in names)
            DestroyImmediate(m_Objects[name]);
    }

    IEnumerator Start()
    {
        m_Objects["StoredRoot"] = GameObject.Find("StoredRoot");
        foreach (GameObject root in SceneManager.GetActiveScene().GetRootGameObjects())
        {
            if (root.name == "StoredInactiveRoot")
                m_Objects[root.name] = root;
        }
        m_Objects["StoredChild"] = transform.Find("StoredChild").gameObject;
        m_Objects["StoredInactiveChild"] = transform.Find("StoredInactiveChild").gameObject;
        for (int i = 0; i < 5; ++i)
            Make("A" + i, null);
        for (int i = 0; i < 4; ++i)
            Make("B" + i, transform);
        Make("I0", null).SetActive(false);
        Make("Q", Make("P", null).transform);
        GameObject inactiveParent = Make("V", null);
        Make("U", inactiveParent.transform);
        inactiveParent.SetActive(false);
        m_Heard = 0;
        m_CountLastHeard = 0;
        Log("made", "StoredRoot", "StoredInactiveRoot", "StoredChild", "StoredInactiveChild");

        DestroyNow("A0", "A1", "I0", "StoredRoot", "StoredInactiveRoot");
        Log("roots gone", "A0", "A1", "I0", "StoredRoot", "StoredInactiveRoot", "A2");

        DestroyNow("B0", "StoredChild", "StoredInactiveChild");
        Log("children gone", "B0", "StoredChild", "StoredInactiveChild", "B1");

        m_DestroyWhenHeard = m_Objects["B2"];
        DestroyNow("B1");
        Log("one gone while another is heard", "B1", "B2", "B3");

        DestroyNow("U", "P");
        Log("under an inactive parent and with a child", "U", "P", "Q", "V");

        Destroy(m_Objects["A2"]);
        Destroy(m_Objects["A3"]);
        Destroy(m_Objects["B3"]);
        Log("to go at the end", "A2", "A3", "B3");
        yield return null;
        Log("gone at the end", "A2", "A3", "B3", "A4");
        Application.Quit();
    }
}
