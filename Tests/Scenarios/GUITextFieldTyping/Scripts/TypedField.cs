using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A text field of at most five characters at (20, 40), 200 x 30, with a padding of 4 and no
// background; the skin draws its cursor red and its selection blue, without blinking. The game
// clicks into the field, types six characters, presses Backspace, selects to the start with
// shift and Home and types over the selection, through its native plug-in, logging the text and
// capturing the frame with the cursor and with the selection. Below, a scroll view of 100 x 50 at
// (20, 120) onto a view 200 high, scrolled down 30, shows a green bar of the view at 40 to 60
// (and cuts away one at 0 to 20); a second one asked to scroll to 500 is held at the end.
public class TypedField : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksType(string text);
    [DllImport("GUIClicks")] static extern int GUIClicksKey(string name);
    [DllImport("GUIClicks")] static extern int GUIClicksShift(int down);

    GUIStyle m_Field;
    GUIStyle m_Bar;
    string m_Text = "";
    Vector2 m_Held;
    int m_Frames;

    static Texture2D Solid(Color color)
    {
        Texture2D texture = new Texture2D(2, 2, 4, false);
        texture.SetPixels(new[] { color, color, color, color });
        texture.Apply();
        return texture;
    }

    void Start()
    {
        m_Field = new GUIStyle();
        m_Field.padding = new RectOffset(4, 4, 4, 4);
        m_Field.normal.textColor = Color.white;
        m_Field.clipping = TextClipping.Clip;
        m_Bar = new GUIStyle();
        m_Bar.normal.background = Solid(new Color(0f, 1f, 0f, 1f));
        GUISettings settings = GUI.skin.settings;
        settings.cursorColor = new Color(1f, 0f, 0f, 1f);
        settings.selectionColor = new Color(0f, 0f, 1f, 1f);
        settings.cursorFlashSpeed = 0f;
    }

    void OnGUI()
    {
        m_Text = GUI.TextField(new Rect(20, 40, 200, 30), m_Text, 5, m_Field);
        GUI.BeginScrollView(new Rect(20, 120, 100, 50), new Vector2(0, 30), new Rect(0, 0, 100, 200));
        GUI.Box(new Rect(0, 0, 100, 20), GUIContent.none, m_Bar);
        GUI.Box(new Rect(0, 40, 100, 20), GUIContent.none, m_Bar);
        GUI.EndScrollView();
        m_Held = GUI.BeginScrollView(new Rect(150, 120, 100, 50), new Vector2(0, 500), new Rect(0, 0, 100, 200));
        GUI.EndScrollView();
    }

    void Capture(string name) { Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, name)); }

    void Update()
    {
        ++m_Frames;
        switch (m_Frames)
        {
            case 3: GUIClicksClickAt(30, 50); break;
            case 5: Capture("cursor.png"); break;
            case 6: GUIClicksType("xyzuvw"); break;
            case 8: Debug.Log("typed: " + m_Text); GUIClicksKey("Backspace"); break;
            case 10: Debug.Log("after Backspace: " + m_Text); GUIClicksShift(1); break;
            case 11: GUIClicksKey("Home"); break;
            case 12: GUIClicksShift(0); break;
            case 14: Capture("selected.png"); break;
            case 15: GUIClicksType("q"); break;
            case 17:
                Debug.Log("typed over the selection: " + m_Text);
                Debug.Log("second view held at " + m_Held.x + " " + m_Held.y);
                break;
            case 18: Application.Quit(); break;
        }
    }
}
