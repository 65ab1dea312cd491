using System.IO;
using TolvaEngine;

// Runs the game at a fixed 50 frames a second of game time, captures the fifth frame as
// "frame.png" in the persistent data folder and quits once it is written.
public class ParticleShot : MonoBehaviour
{
    int frames;
    bool captured;
    string path;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        ++frames;
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            Application.Quit();
        }
        else if (frames >= 5)
        {
            path = Path.Combine(Application.persistentDataPath, "frame.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
            captured = true;
        }
    }
}
