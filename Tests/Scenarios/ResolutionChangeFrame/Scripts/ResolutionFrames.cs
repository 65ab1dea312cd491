using System.IO;
using TolvaEngine;

// Asks for a square window in the first frame and captures that frame and the next: the frame
// that asks is drawn at the old size, the next one at the new, and the camera follows the screen.
public class ResolutionFrames : MonoBehaviour
{
    int m_Frames;

    string State()
    {
        Camera camera = GetComponent<Camera>();
        return Screen.width + " x " + Screen.height + ", camera " + camera.pixelWidth + " x " + camera.pixelHeight;
    }

    static string Size(string file)
    {
        Texture2D frame = new Texture2D(2, 2);
        bool loaded = frame.LoadImage(File.ReadAllBytes(Path.Combine(Application.persistentDataPath, file)));
        return loaded ? frame.width + " x " + frame.height : "unreadable";
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
        {
            Debug.Log("before the request " + State());
            Screen.SetResolution(240, 240, false);
            Debug.Log("asked, still " + State());
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "asked.png"));
        }
        else if (m_Frames == 2)
        {
            Debug.Log("next frame " + State());
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "applied.png"));
        }
        else if (m_Frames == 4)
        {
            Debug.Log("captured " + Size("asked.png") + ", then " + Size("applied.png"));
            Application.Quit();
        }
    }
}
