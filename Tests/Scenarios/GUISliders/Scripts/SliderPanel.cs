using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A horizontal slider (0 to 100), a vertical scroll bar, a repeat button, a scroll view with both
// bars and a vertical slider, all of the default skin, a laid-out slider, and a horizontal scroll
// bar of a skin that gives its arrow buttons a length. The native plug-in clicks the slider's
// track, drags its thumb, clicks the scroll bar's and the scroll view's tracks below their thumbs,
// holds the repeat button for some frames, clicks the vertical slider's track and the arrow
// buttons; the game logs the values and captures the frame after the repeat button.
public class SliderPanel : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksDrag(int fromX, int fromY, int toX, int toY);
    [DllImport("GUIClicks")] static extern int GUIClicksButton(int x, int y, int down);

    float m_Slider;
    float m_Scrollbar;
    Vector2 m_Scroll;
    int m_RepeatAnswers;
    float m_Vertical;
    float m_Arrows;
    float m_Laid;
    GUISkin m_ArrowSkin;
    int m_Frames;
    GUIStyle m_Green;

    void Start()
    {
        Texture2D green = new Texture2D(2, 2, 4, false);
        green.SetPixels(new[] { Color.green, Color.green, Color.green, Color.green });
        green.Apply();
        m_Green = new GUIStyle();
        m_Green.normal.background = green;
        // A skin whose horizontal scroll bar has 12-pixel arrow buttons.
        m_ArrowSkin = ScriptableObject.CreateInstance<GUISkin>();
        m_ArrowSkin.horizontalScrollbarThumb.normal.background = green;
        m_ArrowSkin.horizontalScrollbarLeftButton.fixedWidth = 12f;
        m_ArrowSkin.horizontalScrollbarRightButton.fixedWidth = 12f;
    }

    void OnGUI()
    {
        m_Slider = GUI.HorizontalSlider(new Rect(20, 20, 200, 12), m_Slider, 0f, 100f);
        m_Scrollbar = GUI.VerticalScrollbar(new Rect(260, 20, 12, 120), m_Scrollbar, 30f, 0f, 120f);
        if (GUI.RepeatButton(new Rect(20, 60, 80, 30), "hold"))
            ++m_RepeatAnswers;
        m_Scroll = GUI.BeginScrollView(new Rect(20, 110, 100, 60), m_Scroll, new Rect(0, 0, 200, 200));
        GUI.Box(new Rect(0, 48, 200, 10), GUIContent.none, m_Green);
        GUI.EndScrollView();
        m_Vertical = GUI.VerticalSlider(new Rect(290, 20, 12, 112), m_Vertical, 0f, 100f);
        GUILayout.BeginArea(new Rect(150, 180, 100, 40));
        m_Laid = GUILayout.HorizontalSlider(m_Laid, 0f, 1f);
        if (Event.current.type == EventType.Repaint && m_Frames == 2)
            Debug.Log("laid-out slider at " + GUILayoutUtility.GetLastRect());
        GUILayout.EndArea();
        GUISkin saved = GUI.skin;
        GUI.skin = m_ArrowSkin;
        m_Arrows = GUI.HorizontalScrollbar(new Rect(20, 200, 120, 12), m_Arrows, 20f, 0f, 100f);
        GUI.skin = saved;
    }

    void Update()
    {
        ++m_Frames;
        switch (m_Frames)
        {
            case 3:
                GUIClicksClickAt(120, 25);
                break;
            case 5:
                Debug.Log("slider after a click on its track: " + m_Slider);
                GUIClicksDrag(120, 25, 167, 25);
                break;
            case 7:
                Debug.Log("slider after a drag of 47 pixels: " + m_Slider);
                GUIClicksClickAt(266, 100);
                break;
            case 9:
                Debug.Log("scroll bar after a click below its thumb: " + m_Scrollbar);
                GUIClicksClickAt(114, 150);
                break;
            case 11:
                Debug.Log("scroll view after a click on its bar: " + m_Scroll.x + " " + m_Scroll.y);
                m_RepeatAnswers = 0;
                GUIClicksButton(50, 75, 1);
                break;
            case 14:
                GUIClicksButton(50, 75, 0);
                break;
            case 16:
                Debug.Log("repeat button answers: " + m_RepeatAnswers);
                Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "sliders.png"));
                break;
            case 17:
                GUIClicksClickAt(296, 75);
                break;
            case 19:
                Debug.Log("vertical slider after a click on its track: " + m_Vertical);
                GUIClicksClickAt(134, 205);
                break;
            case 21:
                GUIClicksClickAt(134, 205);
                break;
            case 23:
                Debug.Log("scroll bar after two clicks on its right arrow: " + m_Arrows);
                GUIClicksClickAt(26, 205);
                break;
            case 25:
                Debug.Log("scroll bar after a click on its left arrow: " + m_Arrows);
                Application.Quit();
                break;
        }
    }
}
