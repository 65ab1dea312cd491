using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A panel of a button, a toggle and a label of full blocks inside a group, drawn by OnGUI. The game clicks the button,
// then the toggle, through its native plug-in, which posts the mouse events to the window; OnGUI
// logs what each control answered and where the mouse was in the group. Update logs what of the
// clicks the GUI left in the input queue. The second frame is captured before any click, the
// ninth after both. Last, the game drags on the button and presses a key in one frame.
public class ClickPanel : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksDrag(int fromX, int fromY, int toX, int toY);
    [DllImport("GUIClicks")] static extern int GUIClicksKey(string name);

    GUIStyle m_Style;
    GUIStyle m_Text;
    bool m_On;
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
        m_Style = new GUIStyle();
        m_Style.normal.background = Solid(new Color(0f, 0f, 1f, 1f));
        m_Style.onNormal.background = Solid(new Color(0f, 1f, 0f, 1f));
        m_Text = new GUIStyle();
        m_Text.normal.textColor = new Color(1f, 0f, 0f, 1f);
        m_Text.fontSize = 32;
        m_Text.alignment = TextAnchor.MiddleCenter;
        m_Text.clipping = TextClipping.Clip;
        CharactersThatFit();
    }

    // The built-in font's digits are all of one advance a: at its own size, 16, 1303 / 2048 of the
    // size, 10.18, or 10 on the pixel grid. Padding 5 + 7 comes off the width first: 53 leaves 41,
    // room for 4 digits (4a <= 41 < 5a; 5 without the padding); 40 leaves 28, room for 2; 12
    // leaves nothing; all 3 of "012" fit in 53.
    static void CharactersThatFit()
    {
        GUIStyle digits = new GUIStyle();
        digits.padding = new RectOffset(5, 7, 0, 0);
        Debug.Log("digits that fit: " + digits.GetNumCharactersThatFitWithinWidth("0123456789", 53) + " " + digits.GetNumCharactersThatFitWithinWidth("0123456789", 40)
                  + " " + digits.GetNumCharactersThatFitWithinWidth("0123456789", 12) + ", of 3 in 53: " + digits.GetNumCharactersThatFitWithinWidth("012", 53));
    }

    void OnGUI()
    {
        GUI.BeginGroup(new Rect(100, 60, 200, 120));
        if (GUI.Button(new Rect(0, 20, 120, 40), "", m_Style))
            Debug.Log("button clicked at " + Event.current.mousePosition.x + " " + Event.current.mousePosition.y + " in the group");
        bool on = GUI.Toggle(new Rect(0, 70, 120, 40), m_On, "", m_Style);
        if (on != m_On)
            Debug.Log("toggle turned " + (on ? "on" : "off"));
        m_On = on;
        // Five full blocks in red, some 96 pixels wide, centred on (260, 100): the style cuts them at
        // the label's edges (x 230 and 290).
        GUI.Label(new Rect(130, 20, 60, 40), "\u2588\u2588\u2588\u2588\u2588", m_Text);
        GUI.EndGroup();
        // A prefix label of the blue style at the lower left, for a control nobody holds.
        m_Style.DrawPrefixLabel(new Rect(10, 200, 40, 20), GUIContent.none, GUIUtility.GetControlID(FocusType.Passive));
    }

    void Update()
    {
        ++m_Frames;
        if (Event.GetEventCount() > 0)
        {
            string left = "";
            Event e = new Event();
            while (Event.PopEvent(e))
                left += " " + e.rawType;
            Debug.Log("left in the queue:" + left);
        }
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "panel.png"));
        else if (m_Frames == 4)
            Debug.Log("click posted " + GUIClicksClickAt(160, 100));
        else if (m_Frames == 7)
            Debug.Log("click posted " + GUIClicksClickAt(150, 150));
        else if (m_Frames == 9)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "toggled.png"));
        else if (m_Frames == 11)
            Debug.Log("drag posted " + GUIClicksDrag(160, 100, 170, 105) + ", key posted " + GUIClicksKey("A"));
        else if (m_Frames == 14)
            Application.Quit();
    }
}
