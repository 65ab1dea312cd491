using TolvaEngine;
using TolvaEngine.SceneManagement;

// Tells the gravity it falls at (from two fixed steps' velocities) and what it lands on, then
// loads the next scene in its place, or quits after the last.
public class Crate : MonoBehaviour
{
    public string sceneName;
    public string nextScene;
    float m_Last = float.NaN;
    bool m_Told;

    void FixedUpdate()
    {
        float v = GetComponent<Rigidbody>().velocity.y;
        if (!m_Told && v < -0.5f && !float.IsNaN(m_Last))
        {
            m_Told = true;
            Debug.Log(string.Format("{0} scene: falls at {1:F1} m/s2", sceneName, (m_Last - v) / 0.02f));
        }
        m_Last = v;
    }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log(sceneName + " scene: landed on " + collision.gameObject.name);
        if (nextScene.Length > 0)
            SceneManager.LoadScene(nextScene);
        else
            Application.Quit();
    }
}
