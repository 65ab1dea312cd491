using TolvaEngine;
using TolvaEngine.SceneManagement;

// Lands in the first scene, then loads the second one in its place.
public class FirstCrate : MonoBehaviour
{
    int m_Steps;

    void FixedUpdate() { ++m_Steps; }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log(string.Format("First scene: landed on {0} after {1:F1} s", collision.gameObject.name, m_Steps * 0.02f));
        SceneManager.LoadScene("Second");
    }
}
