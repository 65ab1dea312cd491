using System.IO;
using TolvaEngine;

// Runs the game at a fixed 50 frames a second of game time with one fixed step a frame, moves the
// comet round a circle in its fixed steps, and after one second of them captures the frame as
// "frame.png" in the persistent data folder and quits once it is written.
public class StripShot : MonoBehaviour
{
    const float kStep = 0.02f;
    public GameObject comet;
    int steps;
    bool captured;
    string path;

    void Awake()
    {
        Time.captureFramerate = 50;
        Time.fixedDeltaTime = kStep;
    }

    void FixedUpdate()
    {
        ++steps;
        float angle = steps * kStep * 2 * Mathf.PI * 0.8f;
        comet.transform.position = new Vector3(1.1f * (float)System.Math.Cos(angle), -1.3f + 1.1f * (float)System.Math.Sin(angle), 5);
    }

    void Update()
    {
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            Application.Quit();
        }
        else if (steps >= 50)
        {
            path = Path.Combine(Application.persistentDataPath, "frame.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
            captured = true;
        }
    }
}
