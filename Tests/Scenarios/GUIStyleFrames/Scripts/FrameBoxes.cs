using System.IO;
using TolvaEngine;

// Draws a style whose background is a nine-sliced image from OnGUI: a box, a box cut at the edges
// of the group it sits in, and a box with a background tint that reaches beyond its rectangle.
// The second frame is captured; the script quits after the fourth.
public class FrameBoxes : MonoBehaviour
{
    public Texture2D frame;
    GUIStyle m_Style;
    GUIStyle m_Reaching;
    int m_Frames;
    int m_Repaints;

    void Start()
    {
        m_Style = new GUIStyle();
        m_Style.normal.background = frame;
        m_Style.border = new RectOffset(3, 3, 3, 3);
        m_Reaching = new GUIStyle(m_Style);
        m_Reaching.overflow = new RectOffset(2, 2, 2, 2);
        Debug.Log("style border " + m_Style.border.left + " copy border " + m_Reaching.border.right + " overflow " + m_Reaching.overflow.top
                  + " background " + (m_Reaching.normal.background == frame));
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            ++m_Repaints;
        GUI.Box(new Rect(20, 30, 100, 60), GUIContent.none, m_Style);
        GUI.BeginGroup(new Rect(160, 40, 120, 80));
        GUI.Box(new Rect(-20, 50, 80, 60), GUIContent.none, m_Style);
        GUI.EndGroup();
        GUI.backgroundColor = new Color(1f, 0.5f, 0.5f, 1f);
        GUI.Box(new Rect(40, 150, 60, 40), GUIContent.none, m_Reaching);
        GUI.backgroundColor = Color.white;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "frames.png"));
        else if (m_Frames == 4)
        {
            Debug.Log("repainted every frame " + (m_Repaints >= 3));
            Application.Quit();
        }
    }
}
