using TolvaEngine;

// Watches a one-shot burst whose animator destroys its game object once the burst has died, beside
// the same burst without autodestruct, which stays. Its particles live a quarter of a second.
public class BurstWatcher : MonoBehaviour
{
    void Update()
    {
        bool burst = GameObject.Find("Burst") != null;
        bool steady = GameObject.Find("Steady") != null;
        if (!burst)
        {
            Debug.Log("burst ended " + (Time.time >= 0.25f ? "after" : "before") + " its particles died; steady " + (steady ? "stays" : "gone"));
            Application.Quit();
        }
        else if (Time.time > 10.0f)
        {
            Debug.Log("burst still there");
            Application.Quit();
        }
    }
}
