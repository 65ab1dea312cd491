using System;
using System.IO;
using TolvaEngine;

// A second display shown by the legacy GL device: the two cameras aimed at display 1 draw only
// once the script has activated it, into that display's window (the main window keeps the main
// camera's green). Once they have drawn, the script asks the test's X server wrapper for what
// screen 1 shows (a file in the folder the environment names) and quits when it has it.
public class SecondDisplayCases : MonoBehaviour
{
    const int kGiveUpFrame = 5000;
    int m_Frames;
    int m_DisplayOneRenders;
    int m_QuitFrame = -1;
    Camera m_DisplayOne;
    string m_Capture;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        m_DisplayOne = GameObject.Find("Display One Camera").GetComponent<Camera>();
        Camera.onPreRender += c => { if (c == m_DisplayOne) ++m_DisplayOneRenders; };
        m_Capture = Environment.GetEnvironmentVariable("TOLVA_SECOND_SCREEN_CAPTURE");
        Debug.Log("displays " + Display.displays.Length);
        Debug.Log("display 1 system size " + Display.displays[1].systemWidth + "x" + Display.displays[1].systemHeight);
        Debug.Log("display one camera enabled " + m_DisplayOne.enabled);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            Debug.Log("display one camera renders before activation " + m_DisplayOneRenders);
            Display.displays[1].Activate();
            Debug.Log("display one camera pixels " + m_DisplayOne.pixelWidth + "x" + m_DisplayOne.pixelHeight);
        }
        else if (m_Frames == 6)
        {
            Debug.Log("display one camera renders after activation " + (m_DisplayOneRenders > 0));
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "main.png"));
            File.WriteAllText(Path.Combine(m_Capture, "request"), "screen 1");
        }
        else if (m_Frames > 6 && m_QuitFrame < 0)
        {
            if (File.Exists(Path.Combine(m_Capture, "done")))
            {
                Debug.Log("screen 1 read back");
                m_QuitFrame = m_Frames + 2;
            }
            else if (m_Frames == kGiveUpFrame)
            {
                Debug.Log("screen 1 not read back");
                m_QuitFrame = m_Frames;
            }
        }
        if (m_Frames == m_QuitFrame)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(Path.Combine(Application.persistentDataPath, "main.png")));
            Debug.Log("main window " + frame.width + "x" + frame.height + " " + Describe(frame.GetPixel(frame.width * 3 / 4, frame.height * 3 / 4)));
            Application.Quit();
        }
    }
}
