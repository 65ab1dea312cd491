using TolvaEngine;

// Counts the frames in LateUpdate (after the animator's passes) and quits after frame 30.
public class FrameCounter : MonoBehaviour
{
    public static int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 30)
            Application.Quit();
        frame++;
    }
}
