using TolvaEngine;

// Stops the game's time after frame 9 and watches both cubes: the animator on unscaled time keeps
// playing (by the real clock, which a captured frame rate does not set), the one on the game's
// time holds where it was.
public class Watcher : MonoBehaviour
{
    public Transform scaled;
    public Transform unscaled;
    int frame;
    float scaledBefore, unscaledBefore;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 9)
        {
            scaledBefore = scaled.localPosition.x;
            unscaledBefore = unscaled.localPosition.x;
            Debug.Log("frame 9 scaled x " + scaledBefore.ToString("F3"));
            Time.timeScale = 0;
        }
        if (frame == 30)
        {
            Debug.Log("frame 30 time scale " + Time.timeScale + " scaled held " + (scaled.localPosition.x == scaledBefore) +
                      " unscaled moved on " + (unscaled.localPosition.x > unscaledBefore));
            Application.Quit();
        }
        frame++;
    }
}
