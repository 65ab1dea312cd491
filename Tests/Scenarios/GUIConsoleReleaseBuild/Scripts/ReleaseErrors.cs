using System.IO;
using TolvaEngine;

// A release build's game logs errors and asks for the development console, which such a build
// never shows; the frame is captured after the errors.
public class ReleaseErrors : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            for (int i = 1; i <= 3; ++i)
                Debug.LogError("error " + i);
            Debug.developerConsoleVisible = true;
            Debug.Log("debug build " + Debug.isDebugBuild + ", console visible " + Debug.developerConsoleVisible);
        }
        else if (m_Frames == 4)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "errors.png"));
        else if (m_Frames == 6)
            Application.Quit();
    }
}
