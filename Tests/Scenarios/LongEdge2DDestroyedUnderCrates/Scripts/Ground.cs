using TolvaEngine;

// One edge collider of 4,000 segments, from (0, 0) to (2000, 0) in steps of 0.5, listened to here,
// with 8 crates of 0.5 on rigid bodies that never sleep dropped onto it at x 100, 350, ..., 1850
// from y 1. By fixed step 60 each rests on it (centre y 0.25, plus the edge's and the box's skins
// of 0.01), touching it, and the edge has heard each crate arrive once. That step destroys the edge
// collider; from the next step nothing is below the crates: a ray down from (50.1, 5), meeting the
// edge at step 59, meets nothing, no crate touches the edge, no touch ends with a message, and 25
// steps of 0.02 s later each crate has fallen freely for 24 steps at least (9.81 * 0.48^2 / 2 =
// 1.13 below its rest, so lower than y -0.8).
public class Ground : MonoBehaviour
{
    const int kSegments = 4000;
    const int kCrates = 8;
    int m_Steps;
    EdgeCollider2D m_Edge;
    GameObject[] m_Crates = new GameObject[kCrates];
    System.Collections.Generic.Dictionary<string, int> m_Arrivals = new System.Collections.Generic.Dictionary<string, int>();
    int m_Exits;

    void OnCollisionEnter2D(Collision2D collision)
    {
        int seen;
        m_Arrivals.TryGetValue(collision.collider.name, out seen);
        m_Arrivals[collision.collider.name] = seen + 1;
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        ++m_Exits;
    }

    void Start()
    {
        Vector2[] points = new Vector2[kSegments + 1];
        for (int i = 0; i <= kSegments; ++i)
            points[i] = new Vector2(i * 0.5f, 0);
        m_Edge = gameObject.AddComponent<EdgeCollider2D>();
        m_Edge.points = points;
        for (int c = 0; c < kCrates; ++c)
        {
            GameObject crate = new GameObject("C" + c);
            crate.transform.position = new Vector3(100 + 250 * c, 1, 0);
            crate.AddComponent<Rigidbody2D>().sleepMode = RigidbodySleepMode2D.NeverSleep;
            crate.AddComponent<BoxCollider2D>().size = new Vector2(0.5f, 0.5f);
            m_Crates[c] = crate;
        }
        Debug.Log("edges: " + m_Edge.edgeCount);
    }

    string Report()
    {
        int resting = 0, touching = 0, entered = 0, below = 0;
        for (int c = 0; c < kCrates; ++c)
        {
            float y = m_Crates[c].transform.position.y;
            if (Mathf.Abs(y - 0.27f) < 0.01f)
                ++resting;
            if (y < -0.8f)
                ++below;
            if (m_Crates[c].GetComponent<Collider2D>().IsTouching(m_Edge))
                ++touching;
            int arrivals;
            if (m_Arrivals.TryGetValue(m_Crates[c].name, out arrivals) && arrivals == 1)
                ++entered;
        }
        return "resting " + resting + ", touching " + touching + ", arrived once " + entered + ", exits " + m_Exits + ", fallen below " + below;
    }

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps == 60)
        {
            Debug.Log("before: " + Report());
            Destroy(m_Edge);
        }
        if (m_Steps == 59 || m_Steps == 61)
            Debug.Log("ray down at step " + m_Steps + ": " + (Physics2D.Raycast(new Vector2(50.1f, 5), Vector2.down, 10).collider == null ? "nothing" : "something"));
        if (m_Steps == 85)
        {
            Debug.Log("after: " + Report());
            Application.Quit();
        }
    }
}
