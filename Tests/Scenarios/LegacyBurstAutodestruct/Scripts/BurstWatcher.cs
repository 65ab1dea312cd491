using TolvaEngine;

// Watches a one-shot burst whose animator destroys its game object once the burst has died, beside
// the same burst without autodestruct, which stays. Its particles live a quarter of a second; the
// burst is there for the first Update at least (the particles run later in the frame).
public class BurstWatcher : MonoBehaviour
{
    bool seen;

    void Update()
    {
        bool burst = GameObject.Find("Burst") != null;
        bool steady = GameObject.Find("Steady") != null;
        if (burst)
            seen = true;
        if (!burst)
        {
            Debug.Log("burst ended " + (seen ? "after it was seen" : "before the first frame") + "; steady " + (steady ? "stays" : "gone"));
            Application.Quit();
        }
        else if (Time.time > 10.0f)
        {
            Debug.Log("burst still there");
            Application.Quit();
        }
    }
}
