using System.IO;
using TolvaEngine;

// Captures the first frame as "probe-deferred.png" in the persistent data folder, says where it
// is once written, and quits.
public class FrameCapture : MonoBehaviour
{
    const string kFileName = "probe-deferred.png";
    int frame;
    string path;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            path = Path.Combine(Application.persistentDataPath, kFileName);
            File.Delete(path);
            Application.CaptureScreenshot(path);
        }
        else if (frame == 2)
        {
            Debug.Log(File.Exists(path) ? "FrameCapture: the frame is in " + path : "FrameCapture: no frame was written to " + path);
            Application.Quit();
        }
    }
}
