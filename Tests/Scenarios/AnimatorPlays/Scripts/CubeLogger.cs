using TolvaEngine;

// Logs the animated cube's position after the animator has written it (LateUpdate comes after the
// animator's passes), and the clip's event when it reaches this script.
public class CubeLogger : MonoBehaviour
{
    public Transform cube;
    int frame;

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
            Application.Quit();
        frame++;
    }

    void OnSlideHalf(string text)
    {
        Debug.Log("event OnSlideHalf " + text + " at frame " + frame);
    }
}
