using System.IO;
using TolvaEngine;

// Captures the first frame as "frame.png" in the persistent data folder and quits once it is written.
public class FrameShot : MonoBehaviour
{
    int frame;
    string path;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            path = Path.Combine(Application.persistentDataPath, "frame.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
        }
        else if (frame == 2)
        {
            Debug.Log("frame written " + File.Exists(path));
            Application.Quit();
        }
    }
}
