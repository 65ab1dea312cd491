using System.IO;
using TolvaEngine;

// Captures the sample scene's first frame as "first-frame.png" in the player's persistent data
// folder and logs where it is once it is written. The null graphics device (batch mode) draws
// nothing, so there is no frame to capture then.
public class SampleScreenshot : MonoBehaviour
{
    const string kFileName = "first-frame.png";
    int frame;
    string path;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            if (SystemInfo.graphicsDeviceType == GraphicsDeviceType.Null)
            {
                Debug.Log("SampleScreenshot: the null graphics device draws nothing, so no frame is captured");
                enabled = false;
                return;
            }
            path = Path.Combine(Application.persistentDataPath, kFileName);
            File.Delete(path);
            Application.CaptureScreenshot(path);
        }
        else if (frame == 2)
        {
            Debug.Log(File.Exists(path) ? "SampleScreenshot: the first frame is in " + path
                                        : "SampleScreenshot: the first frame could not be written to " + path);
            enabled = false;
        }
    }
}
