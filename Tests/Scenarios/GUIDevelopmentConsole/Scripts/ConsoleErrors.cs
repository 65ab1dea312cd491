using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A game without OnGUI that logs a warning and a message, then twelve errors, and reads
// Debug.developerConsoleVisible after each step. Its native plug-in clicks the console's "Close"
// button, the game asks for the console again, and then clicks "Clear". Frames are captured
// after the warning, with the twelve errors shown, closed, reopened and cleared.
public class ConsoleErrors : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);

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
                Debug.Log("close clicked " + GUIClicksClickAt(195, 374));
                break;
            case 12:
                LogVisible("after close");
                Capture("closed.png");
                break;
            case 13:
                Debug.developerConsoleVisible = true;
                LogVisible("when asked for");
                break;
            case 15:
                Capture("reopened.png");
                break;
            case 17:
                Debug.Log("clear clicked " + GUIClicksClickAt(195, 349));
                break;
            case 20:
                LogVisible("after clear");
                Capture("cleared.png");
                break;
            case 22:
                Application.Quit();
                break;
        }
    }
}
