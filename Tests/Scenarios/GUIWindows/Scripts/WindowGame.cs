using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// An orange window with a blue button, dragged by its top 20 pixels, over a grey box that lies
// partly under it. The game clicks the window's button, then the box, then drags the window by its
// top through its native plug-in.
public class WindowGame : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);
    [DllImport("GUIClicks")] static extern int GUIClicksDrag(int fromX, int fromY, int toX, int toY);

    GUIStyle m_WindowStyle;
    GUIStyle m_ButtonStyle;
    GUIStyle m_BoxStyle;
    Rect m_Window = new Rect(40, 40, 120, 80);
    int m_Frames;

    static GUIStyle Solid(Color color)
    {
        Texture2D texture = new Texture2D(2, 2, 4, false);
        texture.SetPixels(new[] { color, color, color, color });
        texture.Apply();
        GUIStyle style = new GUIStyle();
        style.normal.background = texture;
        return style;
    }

    void Start()
    {
        m_WindowStyle = Solid(new Color(1f, 0.5f, 0f, 1f));
        m_ButtonStyle = Solid(new Color(0f, 0f, 1f, 1f));
        m_BoxStyle = Solid(new Color(0.5f, 0.5f, 0.5f, 1f));
    }

    void OnGUI()
    {
        if (GUI.Button(new Rect(100, 100, 120, 60), GUIContent.none, m_BoxStyle))
            Debug.Log("the box behind the window was clicked");
        m_Window = GUI.Window(0, m_Window, DoWindow, GUIContent.none, m_WindowStyle);
    }

    void DoWindow(int id)
    {
        if (GUI.Button(new Rect(10, 30, 60, 30), GUIContent.none, m_ButtonStyle))
            Debug.Log("window " + id + " button clicked at " + Event.current.mousePosition.x + " " + Event.current.mousePosition.y);
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "before.png"));
        else if (m_Frames == 3)
            GUIClicksClickAt(70, 85);
        else if (m_Frames == 5)
            GUIClicksClickAt(200, 150);
        else if (m_Frames == 7)
            GUIClicksDrag(100, 50, 200, 150);
        else if (m_Frames == 9)
        {
            Debug.Log("window at " + m_Window.x + " " + m_Window.y + " " + m_Window.width + " " + m_Window.height);
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "after.png"));
        }
        else if (m_Frames == 11)
            Application.Quit();
    }
}
