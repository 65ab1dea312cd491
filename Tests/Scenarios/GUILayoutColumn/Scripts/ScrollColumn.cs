using TolvaEngine;

// A laid-out scroll view filling an area at (0, 120) of 100 x 60, holding five of the column's
// buttons; it asks to be scrolled far past the end and logs where it was held and where the third
// button is, in the view and on the screen.
public class ScrollColumn : MonoBehaviour
{
    GUIStyle m_Style;
    Vector2 m_Scroll = new Vector2(0, 500);
    Rect m_Third;
    Vector2 m_ThirdOnScreen;
    int m_Frames;

    void Awake() { m_Style = Column.ButtonStyle(); }

    void OnGUI()
    {
        GUILayout.BeginArea(new Rect(0, 120, 100, 60));
        m_Scroll = GUILayout.BeginScrollView(m_Scroll);
        for (int i = 0; i < 5; ++i)
        {
            GUILayout.Button(GUIContent.none, m_Style);
            if (i == 2 && Event.current.type == EventType.Repaint)
            {
                m_Third = GUILayoutUtility.GetLastRect();
                m_ThirdOnScreen = GUIUtility.GUIToScreenPoint(new Vector2(m_Third.x, m_Third.y));
            }
        }
        GUILayout.EndScrollView();
        GUILayout.EndArea();
    }

    void Update()
    {
        if (++m_Frames != 3)
            return;
        Debug.Log("scroll view held at " + m_Scroll.x + " " + m_Scroll.y);
        Debug.Log("third scrolled button: " + m_Third.x + " " + m_Third.y + " " + m_Third.width + " " + m_Third.height + " on the screen at " +
                  m_ThirdOnScreen.x + " " + m_ThirdOnScreen.y);
    }
}
