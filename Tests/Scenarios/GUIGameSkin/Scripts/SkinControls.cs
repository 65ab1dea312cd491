using System.IO;
using TolvaEngine;

// Draws the default skin's controls without text from OnGUI: a box, a button, a toggle that is on
// under a red tint of GUI.color, and a window holding a button, dragged by its whole area. The
// second frame is captured; the script quits after the fourth.
public class SkinControls : MonoBehaviour
{
    Rect m_Window = new Rect(60, 110, 160, 100);
    int m_Frames;

    void Start()
    {
        GUISkin skin = GUI.skin;
        Debug.Log("box border " + skin.box.border.left + " background " + (skin.box.normal.background != null ? skin.box.normal.background.width : 0)
                  + " toggle on " + (skin.toggle.onNormal.background != null) + " window on " + (skin.window.onNormal.background != null));
    }

    void OnGUI()
    {
        GUI.Box(new Rect(20, 20, 100, 60), "");
        GUI.Button(new Rect(140, 20, 80, 40), "");
        GUI.color = new Color(1f, 0.5f, 0.5f, 1f);
        GUI.Toggle(new Rect(240, 20, 60, 40), true, "");
        GUI.color = Color.white;
        m_Window = GUI.Window(0, m_Window, DoWindow, "");
    }

    void DoWindow(int id)
    {
        GUI.Button(new Rect(20, 40, 60, 30), "");
        GUI.DragWindow();
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "skin.png"));
        else if (m_Frames == 4)
            Application.Quit();
    }
}
