using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A text field at (20, 40), 100 x 30, with a padding of 4, clipping its text, no background; the
// skin draws its cursor red without blinking. The game clicks into it and types 36 characters,
// far more than fit, presses Home and End, and clicks near the field's left edge to type there,
// through its native plug-in, capturing the frame at the end of the text and at its start.
public class ScrolledField : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksType(string text);
    [DllImport("GUIClicks")] static extern int GUIClicksKey(string name);

    GUIStyle m_Field;
    string m_Text = "";
    int m_Frames;

    void Start()
    {
        m_Field = new GUIStyle();
        m_Field.padding = new RectOffset(4, 4, 4, 4);
        m_Field.normal.textColor = Color.white;
        m_Field.clipping = TextClipping.Clip;
        GUISettings settings = GUI.skin.settings;
        settings.cursorColor = new Color(1f, 0f, 0f, 1f);
        settings.cursorFlashSpeed = 0f;
    }

    void OnGUI()
    {
        m_Text = GUI.TextField(new Rect(20, 40, 100, 30), m_Text, m_Field);
    }

    void Capture(string name) { Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, name)); }

    void Update()
    {
        ++m_Frames;
        switch (m_Frames)
        {
            case 3: GUIClicksClickAt(30, 50); break;
            case 5: GUIClicksType("abcdefghijklmnopqrstuvwxyz"); break;
            case 6: GUIClicksType("ABCDEFGHIJ"); break;
            case 8: Debug.Log("typed " + m_Text.Length + " characters"); Capture("end.png"); break;
            case 9: GUIClicksKey("Home"); break;
            case 11: Capture("home.png"); break;
            case 12: GUIClicksKey("End"); break;
            case 14: GUIClicksClickAt(26, 50); break;
            case 16: GUIClicksType("_"); break;
            case 18:
                Debug.Log("typed at the left edge after scrolling: at the start " + m_Text.StartsWith("_") + ", in the text " +
                          (m_Text.IndexOf('_') > 0));
                break;
            case 19: Application.Quit(); break;
        }
    }
}
