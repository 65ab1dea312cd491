using TolvaEngine;

// Lands in the second scene, in the world made anew after the first one went.
public class SecondCrate : MonoBehaviour
{
    int m_Steps;

    void FixedUpdate() { ++m_Steps; }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log(string.Format("Second scene: landed on {0} after {1:F1} s", collision.gameObject.name, m_Steps * 0.02f));
        Application.Quit();
    }
}
