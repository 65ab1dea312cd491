using System.IO;
using TolvaEngine;

// Captures the sample scene's first frame as "first-frame.png" in the player's persistent data
// folder and logs where it is once it is written.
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
            path = Path.Combine(Application.persistentDataPath, kFileName);
            File.Delete(path);
            Application.CaptureScreenshot(path);
        }
        else if (frame == 2)
        {
            if (File.Exists(path))
                Debug.Log("SampleScreenshot: the first frame is in " + path);
            else
                Debug.Log("SampleScreenshot: the first frame was not captured (no graphics device draws in batch mode)");
        }
    }
}
