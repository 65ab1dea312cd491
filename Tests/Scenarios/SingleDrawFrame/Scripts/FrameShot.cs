using System.IO;
using TolvaEngine;

// Captures the first frame as "meshes.png" in the persistent data folder, says where it is once
// written, and quits.
public class FrameShot : MonoBehaviour
{
    int frames;
    string path;

    void Update()
    {
        ++frames;
        if (frames == 1)
        {
            path = Path.Combine(Application.persistentDataPath, "meshes.png");
            Application.CaptureScreenshot(path);
        }
        else if (frames == 2)
        {
            Debug.Log("meshes frame written " + File.Exists(path));
            Application.Quit();
        }
    }
}
