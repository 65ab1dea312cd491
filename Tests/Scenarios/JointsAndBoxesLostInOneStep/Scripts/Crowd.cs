using System.Collections.Generic;
using TolvaEngine;

// A level of 120 unit boxes of 1 kg held at y = 10 by fixed joints to the world (breaking past
// 20 N), H0 to H119, 3 m apart in rows of 40, and 100 boxes F0 to F99 let fall from y = 3 onto a
// floor whose top is at 0. Fixed steps of 0.02 s, no drag: a box falling from rest has dropped
// 9.81 x 0.02^2 x n (n + 1) / 2 after n steps, 0.216 m after 10 and 1.707 after 29.
// In the tenth fixed update the script destroys every third held box (i % 3 == 0, 40), the joints
// of those held ones with i % 6 == 4 (20, which then fall), and every fourth falling box (25).
// The rest go on as before: the held ones stay at 10, the falling ones keep the height of the
// formula. In the twentieth it makes the held boxes with i % 3 == 2 weigh 3 kg (29.4 N, past the
// 20 N their joints bear): all 40 break in one step, reported in the order their joints were
// made. By the 150th every box not destroyed and not held (75 + 20 + 40) has touched the floor
// once, and the 20 held ones (i % 6 == 1) are still at 10.
public class Crowd : MonoBehaviour
{
    public static readonly List<string> Broken = new List<string>();
    readonly List<GameObject> m_Held = new List<GameObject>();
    readonly List<GameObject> m_Falling = new List<GameObject>();
    int m_Steps;

    static GameObject Box(string name, Vector3 position)
    {
        GameObject box = new GameObject(name);
        box.transform.position = position;
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>().mass = 1.0f;
        box.AddComponent<Lander>();
        return box;
    }

    void Start()
    {
        GameObject floor = new GameObject("Floor");
        floor.transform.position = new Vector3(100.0f, -0.5f, 20.0f);
        floor.AddComponent<BoxCollider>().size = new Vector3(300.0f, 1.0f, 100.0f);
        for (int i = 0; i < 120; ++i)
        {
            GameObject box = Box("H" + i, new Vector3(3.0f * (i % 40), 10.0f, 10.0f * (i / 40)));
            box.AddComponent<FixedJoint>().breakForce = 20.0f;
            m_Held.Add(box);
        }
        for (int i = 0; i < 100; ++i)
            m_Falling.Add(Box("F" + i, new Vector3(3.0f * (i % 50), 3.0f, 40.0f + 5.0f * (i / 50))));
        Debug.Log("made " + m_Held.Count + " held and " + m_Falling.Count + " falling");
    }

    // The held boxes left that still have their joint, and whether all are at 10.
    string Held()
    {
        int count = 0;
        bool atTen = true;
        foreach (GameObject box in m_Held)
        {
            if (box == null || box.GetComponent<FixedJoint>() == null)
                continue;
            ++count;
            atTen = atTen && Mathf.Abs(box.transform.position.y - 10.0f) < 0.005f;
        }
        return "held " + count + " at 10 " + atTen;
    }

    // The falling boxes left, the height of the first, and whether all share it.
    string Falling()
    {
        int count = 0;
        float first = 0.0f;
        bool level = true;
        foreach (GameObject box in m_Falling)
        {
            if (box == null)
                continue;
            float y = box.transform.position.y;
            if (count++ == 0)
                first = y;
            level = level && Mathf.Abs(y - first) < 0.0005f;
        }
        return string.Format("falling {0} at {1:F3} together {2}", count, first, level);
    }

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps == 10)
        {
            Debug.Log("before: " + Held() + ", " + Falling());
            for (int i = 0; i < 120; ++i)
            {
                if (i % 3 == 0)
                    Destroy(m_Held[i]);
                else if (i % 6 == 4)
                    Destroy(m_Held[i].GetComponent<FixedJoint>());
            }
            for (int i = 0; i < 100; i += 4)
                Destroy(m_Falling[i]);
        }
        else if (m_Steps == 11)
        {
            Debug.Log("after: " + Held() + ", " + Falling());
        }
        else if (m_Steps == 20)
        {
            for (int i = 2; i < 120; i += 3)
                m_Held[i].GetComponent<Rigidbody>().mass = 3.0f;
        }
        else if (m_Steps == 25)
        {
            Debug.Log("broke " + Broken.Count + ": " + string.Join(" ", Broken.GetRange(0, 6).ToArray()) + " ... " +
                      string.Join(" ", Broken.GetRange(Broken.Count - 3, 3).ToArray()));
            Debug.Log("then: " + Held() + ", " + Falling());
        }
        else if (m_Steps == 30)
        {
            Debug.Log("later: " + Held() + ", " + Falling());
        }
        else if (m_Steps == 150)
        {
            int landed = 0;
            bool once = true;
            foreach (GameObject box in m_Held)
            {
                if (box == null || box.GetComponent<FixedJoint>() != null)
                    continue;
                ++landed;
                once = once && box.GetComponent<Lander>().touches == 1;
            }
            foreach (GameObject box in m_Falling)
            {
                if (box == null)
                    continue;
                ++landed;
                once = once && box.GetComponent<Lander>().touches == 1;
            }
            Debug.Log("landed " + landed + " each once " + once + ", " + Held());
            Application.Quit();
        }
    }
}
