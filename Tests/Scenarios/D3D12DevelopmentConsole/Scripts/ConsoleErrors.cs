using System.IO;
using TolvaEngine;

// A game without OnGUI that logs a warning and a message, then twelve errors, and reads
// Debug.developerConsoleVisible after each step. Frames are captured after the warning and with
// the twelve errors shown.
public class ConsoleErrors : MonoBehaviour
{
    int m_Frames;

    static void Capture(string name)
    {
        Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, name));
    }

    static void LogVisible(string when)
    {
        Debug.Log("console visible " + when + ": " + Debug.developerConsoleVisible);
    }

    void Update()
    {
        ++m_Frames;
        switch (m_Frames)
        {
            case 2:
                Debug.LogWarning("a warning only");
                Debug.Log("a plain message");
                break;
            case 4:
                LogVisible("after a warning");
                Capture("quiet.png");
                break;
            case 5:
                for (int i = 1; i <= 12; ++i)
                    Debug.LogError("error " + i);
                LogVisible("after twelve errors");
                break;
            case 7:
                Capture("shown.png");
                break;
            case 9:
                Application.Quit();
                break;
        }
    }
}
