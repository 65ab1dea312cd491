using TolvaEngine;

// Tells the gravity it falls at (from two fixed steps' velocities) and what it lands on, in the
// world made anew after the first scene went.
public class SecondCrate : MonoBehaviour
{
    float m_Last = float.NaN;
    bool m_Told;

    void FixedUpdate()
    {
        float v = GetComponent<Rigidbody>().velocity.y;
        if (!m_Told && v < -0.5f && !float.IsNaN(m_Last))
        {
            m_Told = true;
            Debug.Log(string.Format("Second scene: falls at {0:F1} m/s2", (m_Last - v) / 0.02f));
        }
        m_Last = v;
    }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log("Second scene: landed on " + collision.gameObject.name);
        Application.Quit();
    }
}
