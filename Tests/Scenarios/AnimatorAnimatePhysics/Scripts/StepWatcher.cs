using TolvaEngine;

// Logs the cube an animator that animates physics moves: it plays on the fixed-step clock, so
// each frame shows the pose of the frame's last fixed step.
public class StepWatcher : MonoBehaviour
{
    public Transform cube;
    int frame;
    int steps;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void FixedUpdate()
    {
        steps++;
    }

    void LateUpdate()
    {
        if (frame == 9 || frame == 30)
            Debug.Log("frame " + frame + " fixed steps " + steps + " fixed time " + Time.fixedTime.ToString("F2") + " cube x " +
                      cube.localPosition.x.ToString("F3"));
        if (frame == 30)
            Application.Quit();
        frame++;
    }
}
