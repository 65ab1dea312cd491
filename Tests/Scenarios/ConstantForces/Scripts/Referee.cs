using TolvaEngine;

// Watches the two pushed bodies for one second of fixed steps. Hover (1 kg, gravity -9.81) is held
// by an upward force of 9.81 N and must not move. Pusher (1 kg, no gravity, at rest) is pushed by
// 1 N along x, so x(t) = t^2 / 2: 0.5 m after 1 s. A stepped integration adds t * dt / 2 (0.01 m at
// a step of 0.02 s), well inside the 0.02 m allowed here.
public class Referee : MonoBehaviour
{
    int m_Steps;
    Vector3 m_HoverStart;
    Vector3 m_PusherStart;

    void Start()
    {
        m_HoverStart = GameObject.Find("Hover").transform.position;
        m_PusherStart = GameObject.Find("Pusher").transform.position;
    }

    void FixedUpdate()
    {
        // the n-th call sees the bodies after n - 1 simulated steps
        if (++m_Steps != 51)
            return;
        float t = (m_Steps - 1) * Time.fixedDeltaTime;
        Vector3 hover = GameObject.Find("Hover").transform.position - m_HoverStart;
        Vector3 pusher = GameObject.Find("Pusher").transform.position - m_PusherStart;
        Debug.Log(string.Format("After {0:F2} s", t));
        Debug.Log("Hover held still " + (hover.magnitude < 0.001f));
        float expected = 0.5f * t * t;
        Debug.Log("Pusher moved t^2/2 along x " + (Mathf.Abs(pusher.x - expected) < 0.02f) + " and nowhere else " +
                  (Mathf.Abs(pusher.y) < 0.001f && Mathf.Abs(pusher.z) < 0.001f));
        Application.Quit();
    }
}
