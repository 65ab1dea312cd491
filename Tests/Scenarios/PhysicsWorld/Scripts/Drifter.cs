using TolvaEngine;

// Moves at 1 m/s along z without gravity, interpolated: each frame its transform lies between the
// pose of the last fixed step the scripts saw and the one after it (0.02 m further).
public class Drifter : MonoBehaviour
{
    public static bool Between = true;
    public static int Inside;
    float m_FixedZ;
    bool m_Seen;

    void Start()
    {
        GetComponent<Rigidbody>().velocity = new Vector3(0, 0, 1);
    }

    void FixedUpdate()
    {
        m_FixedZ = transform.position.z;
        m_Seen = true;
    }

    void Update()
    {
        if (!m_Seen)
            return;
        float z = transform.position.z;
        if (z < m_FixedZ - 0.0001f || z > m_FixedZ + 0.0201f)
        {
            Between = false;
            Debug.Log(string.Format("Drifter outside its steps: {0:F4} after {1:F4}", z, m_FixedZ));
        }
        if (z > m_FixedZ + 0.001f && z < m_FixedZ + 0.019f)
            Inside++;
    }
}
