using TolvaEngine;

// A trigger the ball falls through: its enter, first stay and exit.
public class Gate : MonoBehaviour
{
    int m_Stays;

    void OnTriggerEnter(Collider other) { Debug.Log("Gate entered by " + other.name + " body " + (other.attachedRigidbody != null)); }
    void OnTriggerStay(Collider other)
    {
        if (m_Stays++ == 0)
            Debug.Log("Gate holds " + other.name);
    }
    void OnTriggerExit(Collider other) { Debug.Log("Gate left by " + other.name + " after stays " + (m_Stays > 0)); }
}
