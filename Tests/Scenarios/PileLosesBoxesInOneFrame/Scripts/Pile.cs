using System.Collections.Generic;
using TolvaEngine;

// A pile of 256 unit boxes of 1 kg, B0 to B255, side by side in 16 rows of 16 on a floor whose top
// is at 0 (centres 1 apart, x and z 0 to 15, y 0.5): each rests on the floor and touches the boxes
// beside it, up to five touches. Apart from it, five pillars of three boxes, Pna (bottom), Pnb and
// Pnc (top, its top at y = 3), 3 m apart from x = 20; a static trigger zone 0.1 m high and wider
// than the box holds the upper part of each top box, the zone's top e = 0.05 + 0.1 n below the
// box's top. Fixed steps of 0.02 s, no drag.
// In the 20th fixed update, in one frame, the script destroys the pile's boxes on every third
// square (i % 3 == 0: 86) and each pillar's bottom box (5). The pile's other boxes (170) stay
// where they stood (within 0.01) and lose no touch for what went.
// Each pillar's two upper boxes fall together from rest: after k steps they have dropped
// 9.81 x 0.02^2 x k (k + 1) / 2 = 0.001962 k (k + 1). A top box leaves its zone once its top has
// passed the zone's bottom, after a drop of e + 0.1 = 0.15, 0.25, 0.35, 0.45, 0.55: the 9th, 11th,
// 13th, 15th and 17th step of the fall (a step or two later for the distance a touch is kept at), so in the order of
// the pillars. After a drop of 1 (the 23rd step) the middle box lands on the floor, once.
public class Pile : MonoBehaviour
{
    public static int Steps;
    readonly List<GameObject> m_Pile = new List<GameObject>();
    readonly List<Vector3> m_Places = new List<Vector3>();
    readonly List<GameObject> m_Pillars = new List<GameObject>();
    readonly int[] m_TouchesBefore = new int[5];

    static GameObject Box(string name, Vector3 position)
    {
        GameObject box = new GameObject(name);
        box.transform.position = position;
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>().mass = 1.0f;
        box.AddComponent<Listener>();
        return box;
    }

    void Start()
    {
        GameObject floor = new GameObject("Floor");
        floor.transform.position = new Vector3(15.0f, -0.5f, 7.5f);
        floor.AddComponent<BoxCollider>().size = new Vector3(60.0f, 1.0f, 40.0f);
        for (int i = 0; i < 256; ++i)
        {
            Vector3 place = new Vector3(i % 16, 0.5f, i / 16);
            m_Pile.Add(Box("B" + i, place));
            m_Places.Add(place);
        }
        for (int n = 0; n < 5; ++n)
        {
            float x = 20.0f + 3.0f * n;
            foreach (string part in new string[] {"a", "b", "c"})
                m_Pillars.Add(Box("P" + n + part, new Vector3(x, 0.5f + m_Pillars.Count % 3, 0.0f)));
            float e = 0.05f + 0.1f * n;
            GameObject zone = new GameObject("Zone" + n);
            zone.transform.position = new Vector3(x, 3.0f - e - 0.05f, 0.0f);
            BoxCollider trigger = zone.AddComponent<BoxCollider>();
            trigger.size = new Vector3(1.4f, 0.1f, 1.4f);
            trigger.isTrigger = true;
        }
        Debug.Log("made " + m_Pile.Count + " in the pile and " + m_Pillars.Count + " in pillars");
    }

    // The pile's boxes left, and whether each stands within 0.01 of where it was made.
    string PileState()
    {
        int count = 0;
        bool still = true;
        for (int i = 0; i < m_Pile.Count; ++i)
        {
            if (m_Pile[i] == null)
                continue;
            ++count;
            still = still && (m_Pile[i].transform.position - m_Places[i]).magnitude < 0.01f;
        }
        return "pile " + count + " in place " + still;
    }

    // Each pillar's middle and top box: their heights, and whether all share them.
    string PillarState()
    {
        float middle = m_Pillars[1].transform.position.y, top = m_Pillars[2].transform.position.y;
        bool level = true;
        for (int n = 0; n < 5; ++n)
        {
            level = level && Mathf.Abs(m_Pillars[3 * n + 1].transform.position.y - middle) < 0.0005f &&
                    Mathf.Abs(m_Pillars[3 * n + 2].transform.position.y - top) < 0.0005f;
        }
        return string.Format("pillars at {0:F2} and {1:F2} together {2}", middle, top, level);
    }

    void FixedUpdate()
    {
        ++Steps;
        if (Steps == 20)
        {
            Debug.Log("before: " + PileState() + ", " + PillarState());
            int destroyed = 0;
            for (int i = 0; i < 256; i += 3)
            {
                Destroy(m_Pile[i]);
                ++destroyed;
            }
            for (int n = 0; n < 5; ++n)
            {
                Destroy(m_Pillars[3 * n]);
                ++destroyed;
            }
            Debug.Log("destroyed " + destroyed + " in one frame");
        }
        else if (Steps == 21)
        {
            Debug.Log("after: " + PileState() + ", " + PillarState());
            for (int n = 0; n < 5; ++n)
                m_TouchesBefore[n] = m_Pillars[3 * n + 1].GetComponent<Listener>().touches;
        }
        else if (Steps == 80)
        {
            int landed = 0;
            for (int n = 0; n < 5; ++n)
                landed += m_Pillars[3 * n + 1].GetComponent<Listener>().touches == m_TouchesBefore[n] + 1 ? 1 : 0;
            Debug.Log("later: " + PileState() + ", " + PillarState() + ", landed once " + landed);
            Application.Quit();
        }
    }
}
