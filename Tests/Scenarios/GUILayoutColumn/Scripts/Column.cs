using System.Runtime.InteropServices;
using TolvaEngine;

// A column of buttons that GUILayout places on the 320 x 240 screen, with a style of 20 pixel
// high buttons and margins of 4 across and 3 down: a full-width button, one 100 wide, a 10 pixel
// space, a row of three buttons (the middle one 60 wide, the outer ones sharing the rest), a
// flexible space that pushes the last button to the bottom, and an area of its own at (200, 100)
// holding one button, and a window whose function lays out one button inside the window style's
// padding. The places the repaint handed out are logged; then the game clicks the
// bottom button and the row's right one through its native plug-in.
public class Column : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);

    static readonly string[] kNames = { "top", "narrow", "space", "row left", "row middle", "row right", "row", "bottom", "in area", "in window" };

    readonly Rect[] m_Places = new Rect[kNames.Length];
    GUIStyle m_Style;
    GUIStyle m_Window;
    Vector2 m_AreaCorner;
    int m_Frames;

    // The game's button style: 20 pixels high, margins of 4 across and 3 down.
    public static GUIStyle ButtonStyle()
    {
        GUIStyle style = new GUIStyle();
        style.margin = new RectOffset(4, 4, 3, 3);
        style.fixedHeight = 20;
        return style;
    }

    void Awake()
    {
        m_Style = ButtonStyle();
        m_Window = new GUIStyle();
        m_Window.padding = new RectOffset(5, 5, 15, 5);
    }

    void Note(int index, bool clicked)
    {
        if (Event.current.type == EventType.Repaint)
            m_Places[index] = GUILayoutUtility.GetLastRect();
        if (clicked)
            Debug.Log("clicked " + kNames[index]);
    }

    void OnGUI()
    {
        Note(0, GUILayout.Button(GUIContent.none, m_Style));
        Note(1, GUILayout.Button(GUIContent.none, m_Style, GUILayout.Width(100)));
        GUILayout.Space(10);
        Note(2, false);
        GUILayout.BeginHorizontal();
        Note(3, GUILayout.Button(GUIContent.none, m_Style, GUILayout.MinWidth(10)));
        Note(4, GUILayout.Button(GUIContent.none, m_Style, GUILayout.Width(60)));
        Note(5, GUILayout.Button(GUIContent.none, m_Style, GUILayout.MinWidth(10)));
        GUILayout.EndHorizontal();
        Note(6, false);
        GUILayout.FlexibleSpace();
        Note(7, GUILayout.Button(GUIContent.none, m_Style));
        GUILayout.BeginArea(new Rect(200, 100, 100, 60));
        Note(8, GUILayout.Button(GUIContent.none, m_Style));
        if (Event.current.type == EventType.Repaint)
            m_AreaCorner = GUIUtility.GUIToScreenPoint(new Vector2(m_Places[8].x, m_Places[8].y));
        GUILayout.EndArea();
        GUI.Window(0, new Rect(10, 120, 150, 80), DoWindow, "", m_Window);
    }

    void DoWindow(int id) { Note(9, GUILayout.Button(GUIContent.none, m_Style)); }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            for (int i = 0; i < kNames.Length; ++i)
                Debug.Log("place of " + kNames[i] + ": " + m_Places[i].x + " " + m_Places[i].y + " " + m_Places[i].width + " " + m_Places[i].height);
            Debug.Log("area button on the screen at " + m_AreaCorner.x + " " + m_AreaCorner.y);
        }
        else if (m_Frames == 4)
            GUIClicksClickAt(160, 226);
        else if (m_Frames == 6)
            GUIClicksClickAt(250, 72);
        else if (m_Frames == 8)
            Application.Quit();
    }
}
