using TolvaEngine;

// Logs where the three walkers stand after the animators' passes.
public class Watcher : MonoBehaviour
{
    public Transform striding;
    public Transform steered;
    public Transform controlled;
    public Transform carried;
    public Transform pushed;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    // The wall's near face is at z = 1: a capsule of radius 0.3 stops short of 0.7, by its skin
    // width of 0.08 (near 0.62).
    static string Stopped(float z)
    {
        return z > 0.6f && z <= 0.7f ? "stopped by the wall" : "at z " + z.ToString("F3");
    }

    // A rigid body takes the motion as its own (kinematic: to its position plus the delta; else as
    // its velocity), and the transform follows the body at the physics steps, so it stands up to one
    // frame's motion (0.1 here) short of the 2.1 the animator alone writes.
    static string Behind(float z)
    {
        return z > 1.9f && z < 2.095f ? "follow" : "at z " + z.ToString("F4");
    }

    void LateUpdate()
    {
        if (frame == 0 || frame == 30)
            Debug.Log("frame " + frame + " striding z " + striding.position.z.ToString("F3") + " steered z " +
                      steered.position.z.ToString("F3") + " after " + steered.GetComponent<Steering>().moves + " moves controlled " +
                      (frame == 0 ? "z " + controlled.position.z.ToString("F3") : Stopped(controlled.position.z)));
        if (frame == 30)
            Debug.Log("bodies " + Behind(carried.position.z) + " and " + Behind(pushed.position.z));
        if (frame == 30)
            Application.Quit();
        frame++;
    }
}
