using TolvaEngine;

// Logs the animated cube's position after the animator has written it (LateUpdate comes after the
// animator's passes), the clips' events when they reach this script, and how often the animator
// sent its move message.
public class CubeLogger : MonoBehaviour
{
    public Transform cube;
    int frame;
    int moves;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 0 || frame == 30 || frame == 60)
        {
            Vector3 p = cube.localPosition;
            Debug.Log("frame " + frame + " time " + Time.time.ToString("F4") + " clock " + GetComponent<Animator>().GetTime().ToString("F4") + " cube " + p.x.ToString("F3") + " " +
                      p.y.ToString("F3") + " " + p.z.ToString("F3"));
        }
        if (frame == 60)
        {
            Debug.Log("OnAnimatorMove calls " + moves);
            Application.Quit();
        }
        frame++;
    }

    // The animator's move message, once in each of its first passes.
    void OnAnimatorMove()
    {
        moves++;
    }

    void OnRiseQuarter(AnimationEvent e)
    {
        Debug.Log("event " + e.functionName + " " + e.stringParameter + " " + e.floatParameter + " " + e.intParameter + " at frame " + frame);
    }

    void OnSlideHalf(string text)
    {
        Debug.Log("event OnSlideHalf " + text + " at frame " + frame);
    }
}
