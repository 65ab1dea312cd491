using TolvaEngine;

// Logs where the walkers stand after the animators' passes. The clip carries its root along x
// from 0 to 4 over 2 s with zero slopes: after t seconds x = 4 (3u^2 - 2u^3), u = t / 2.
public class Watcher : MonoBehaviour
{
    public Transform striding;
    public Transform carried;
    public Transform pushed;
    public Transform held;
    int frame;
    float heldStartY;
    float heldYAtFrame5;

    void Awake()
    {
        // One physics step a frame: the force that cancels a body's gravity lasts one step, and
        // the animator gives it again each frame.
        Time.captureFramerate = 30;
        Time.fixedDeltaTime = 1f / 30;
        heldStartY = held.position.y;
    }

    static float Along(float t)
    {
        float u = Mathf.Clamp01(t / 2);
        return 4 * (3 * u * u - 2 * u * u * u);
    }

    // A body takes the motion at the animator's pass and its transform follows it at the next
    // frame's physics step: with one step a frame it stands where the animator put its root a frame
    // earlier.
    static string Behind(Transform body, float t)
    {
        float x = body.position.x;
        float earlier = Along(t - 1f / 30);
        return Mathf.Abs(x - earlier) < 0.0005f ? "one frame behind" : "at x " + x.ToString("F4") + " (a frame earlier " + earlier.ToString("F4") + ")";
    }

    void LateUpdate()
    {
        // Frame n is evaluated at t = (n + 1) / 30.
        float t = (frame + 1) / 30f;
        if (frame == 5)
            heldYAtFrame5 = held.position.y;
        if (frame == 0 || frame == 30)
            Debug.Log("frame " + frame + " striding x " + striding.position.x.ToString("F3"));
        if (frame == 30)
        {
            Debug.Log("carried " + Behind(carried, t) + ", pushed " + Behind(pushed, t) + ", held " + Behind(held, t));
            // The animation's gravity weight is 0 here: the animation takes over the vertical motion
            // and the body is given a force that cancels its gravity, so after the one step it fell
            // before the animator's first pass it keeps its height.
            float drop = heldStartY - held.position.y;
            bool kept = Mathf.Abs(held.position.y - heldYAtFrame5) < 0.0001f;
            Debug.Log("held dropped " + drop.ToString("F4") + (kept ? " and kept its height" : " and moved on from " + heldYAtFrame5.ToString("F4")));
            Application.Quit();
        }
        frame++;
    }
}
