using System.Collections.Generic;
using System.IO;
using TolvaEngine;

// Cameras aimed at displays on a player with one display: a camera of the scene aimed at display
// 1 turns itself off when it loads and each time it is enabled; one turned to display 1 while
// enabled stays enabled but is not drawn (display 1 does not show); turned back to display 0 it
// draws again. The frames are read back from screenshots.
public class DisplayCameraCases : MonoBehaviour
{
    int m_Frames;
    Camera m_Second;
    Camera m_DisplayOne;
    readonly Dictionary<string, int> m_Renders = new Dictionary<string, int>();

    void CountRender(Camera camera)
    {
        int count;
        m_Renders.TryGetValue(camera.name, out count);
        m_Renders[camera.name] = count + 1;
    }

    int Renders(Camera camera)
    {
        int count;
        m_Renders.TryGetValue(camera.name, out count);
        return count;
    }

    static Camera Find(string name)
    {
        return GameObject.Find(name).GetComponent<Camera>();
    }

    string Capture()
    {
        return Path.Combine(Application.persistentDataPath, "frame" + m_Frames + ".png");
    }

    // The pixel at the fractions of the frame's width and height.
    static string Pixel(string path, string what, float x, float y)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(path));
        Color c = frame.GetPixel((int)(x * frame.width), (int)(y * frame.height));
        return what + " " + c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        Camera.onPreRender += CountRender;
        m_Second = Find("Second Camera");
        m_DisplayOne = Find("Display One Camera");
        Debug.Log("displays " + Display.displays.Length);
        Debug.Log("display one camera enabled " + m_DisplayOne.enabled + " target " + m_DisplayOne.targetDisplay);
        m_DisplayOne.enabled = true;
        Debug.Log("enabled again " + m_DisplayOne.enabled);
        Display.main.Activate();
        m_Second.targetDisplay = 1;
        Debug.Log("second camera aimed at display 1 enabled " + m_Second.enabled + " pixels " + m_Second.pixelWidth + "x" + m_Second.pixelHeight);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Capture());
        else if (m_Frames == 4)
        {
            Debug.Log(Pixel(Path.Combine(Application.persistentDataPath, "frame2.png"), "right half while aimed at display 1", 0.75f, 0.5f));
            Debug.Log("renders main " + (Renders(GetComponent<Camera>()) > 0) + " second " + Renders(m_Second) + " display one " + Renders(m_DisplayOne));
            m_Second.targetDisplay = 0;
            m_DisplayOne.targetDisplay = 0;
            m_DisplayOne.enabled = true;
            Debug.Log("display one camera aimed at display 0 enabled " + m_DisplayOne.enabled);
        }
        else if (m_Frames == 5)
            Application.CaptureScreenshot(Capture());
        else if (m_Frames == 7)
        {
            Debug.Log(Pixel(Path.Combine(Application.persistentDataPath, "frame5.png"), "whole screen back on display 0", 0.125f, 0.5f));
            Debug.Log("second renders again " + (Renders(m_Second) > 0));
            Application.Quit();
        }
    }
}
