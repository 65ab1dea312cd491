using System.Runtime.InteropServices;
using TolvaEngine;

// Two text fields, "copy me" at (20, 20) and an empty one of at most 10 characters at (20, 60),
// and a third at (20, 100) whose long middle word covers x = 100 in any font size a field uses.
// The game writes and reads the system clipboard itself, then its native plug-in clicks into the
// fields and types Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X there (Control goes down a frame before the
// letters and up a frame after, as a hand holds it), and it double-clicks the third field's
// middle word and copies it; the game logs what the fields and the clipboard hold after each step.
public class ClipboardFields : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksDoubleClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksControl(int down);
    [DllImport("GUIClicks")] static extern int GUIClicksKey(string name);

    string m_Source = "copy me";
    string m_Target = "";
    string m_Words = "x supercalifragilistic y";
    int m_Frames;

    void OnGUI()
    {
        m_Source = GUI.TextField(new Rect(20, 20, 200, 24), m_Source);
        m_Target = GUI.TextField(new Rect(20, 60, 200, 24), m_Target, 10);
        m_Words = GUI.TextField(new Rect(20, 100, 280, 24), m_Words);
    }

    void Update()
    {
        ++m_Frames;
        switch (m_Frames)
        {
            case 3:
                GUIUtility.systemCopyBuffer = "from the game \u2713";
                Debug.Log("clipboard reads: " + GUIUtility.systemCopyBuffer);
                GUIClicksClickAt(60, 32);
                GUIClicksControl(1);
                break;
            case 4:
                GUIClicksKey("A");
                GUIClicksKey("C");
                break;
            case 5:
                GUIClicksControl(0);
                break;
            case 7:
                Debug.Log("clipboard after copy: " + GUIUtility.systemCopyBuffer);
                GUIClicksClickAt(60, 72);
                GUIClicksControl(1);
                break;
            case 8:
                GUIClicksKey("V");
                GUIClicksKey("V");
                break;
            case 9:
                GUIClicksControl(0);
                break;
            case 11:
                Debug.Log("target after two pastes: [" + m_Target + "]");
                GUIClicksClickAt(60, 32);
                GUIClicksControl(1);
                break;
            case 12:
                GUIClicksKey("A");
                GUIClicksKey("X");
                break;
            case 13:
                GUIClicksControl(0);
                break;
            case 15:
                Debug.Log("source after cut: [" + m_Source + "] clipboard: " + GUIUtility.systemCopyBuffer);
                GUIUtility.systemCopyBuffer = "one\ntwo";
                GUIClicksClickAt(60, 72);
                GUIClicksControl(1);
                break;
            case 16:
                GUIClicksKey("A");
                GUIClicksKey("V");
                break;
            case 17:
                GUIClicksControl(0);
                break;
            case 19:
                Debug.Log("target after a two-line paste: [" + m_Target + "]");
                GUIClicksDoubleClickAt(100, 112);
                GUIClicksControl(1);
                break;
            case 20:
                GUIClicksKey("C");
                break;
            case 21:
                GUIClicksControl(0);
                break;
            case 23:
                Debug.Log("double-clicked word: [" + GUIUtility.systemCopyBuffer + "]");
                Application.Quit();
                break;
        }
    }
}
