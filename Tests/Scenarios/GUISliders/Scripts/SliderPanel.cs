using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// A horizontal slider (0 to 100), a vertical scroll bar, a repeat button and a scroll view with
// both bars, all of the default skin. The native plug-in clicks the slider's track, drags its
// thumb, clicks the scroll bar's and the scroll view's tracks below their thumbs, and holds the
// repeat button for some frames; the game logs the values and captures the frame at the end.
public class SliderPanel : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksDrag(int fromX, int fromY, int toX, int toY);
    [DllImport("GUIClicks")] static extern int GUIClicksButton(int x, int y, int down);

    float m_Slider;
    float m_Scrollbar;
    Vector2 m_Scroll;
    int m_RepeatAnswers;
    int m_Frames;
    GUIStyle m_Green;

    void Start()
    {
        Texture2D green = new Texture2D(2, 2, 4, false);
        green.SetPixels(new[] { Color.green, Color.green, Color.green, Color.green });
        green.Apply();
        m_Green = new GUIStyle();
        m_Green.normal.background = green;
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
            case 18:
                Application.Quit();
                break;
        }
    }
}
