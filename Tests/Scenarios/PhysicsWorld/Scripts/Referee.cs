using TolvaEngine;

// After 3 seconds of fixed steps: where the crate rests, what the ghost and the deep body did,
// and whether the drifter's interpolated positions lay between its steps.
public class Referee : MonoBehaviour
{
    int m_Steps;
    float m_DeepStart;

    void Start()
    {
        m_DeepStart = GameObject.Find("DeepBody").transform.position.y;
        Rigidbody crate = GameObject.Find("Crate").GetComponent<Rigidbody>();
        Debug.Log(string.Format("Crate mass {0:F2} gravity {1} kinematic {2} interpolation {3}", crate.mass, crate.useGravity,
                                crate.isKinematic, GameObject.Find("Drifter").GetComponent<Rigidbody>().interpolation));
    }

    void FixedUpdate()
    {
        if (++m_Steps != 150)
            return;
        float top = 0.5f;
        Debug.Log(string.Format("Crate rests {0:F2} above the floor's top", GameObject.Find("Crate").transform.position.y - top));
        Debug.Log("Ghost passed through the floor " + (GameObject.Find("Ghost").transform.position.y < -1));
        Debug.Log("Deep body written back " + (GameObject.Find("DeepBody").transform.position.y < m_DeepStart - 1));
        Debug.Log("Drifter between its steps " + Drifter.Between + " inside " + (Drifter.Inside > 0));
        Application.Quit();
    }
}
