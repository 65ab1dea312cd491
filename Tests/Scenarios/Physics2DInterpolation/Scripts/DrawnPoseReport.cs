using TolvaEngine;

// Frames at 200 a second against fixed steps of 0.02: each frame after the world's steps logs how
// many steps its body has taken, the frame's time since the last step, and the pose the world
// drew it at (the body's own pose stays that of the step).
public class DrawnPoseReport : MonoBehaviour
{
    int steps;
    int frames;

    void Awake() { Time.captureFramerate = 200; }

    void Start()
    {
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (body.gravityScale == 0)
        {
            body.velocity = new Vector2(2, 0);
            body.angularVelocity = 90;
        }
    }

    void FixedUpdate() { ++steps; }

    void Update()
    {
        ++frames;
        if (steps < 4 || steps > 5)
        {
            if (frames == 60 && name == "Falling")
                Application.Quit();
            return;
        }
        float since = Time.time - Time.fixedTime;
        Vector3 p = transform.position;
        Debug.Log(name + " steps " + steps + " since " + (since * 1000).ToString("F0") + " ms x " + p.x.ToString("F4") +
                  " y " + p.y.ToString("F4") + " z " + p.z.ToString("F1") + " angle " + transform.eulerAngles.z.ToString("F3"));
    }
}
