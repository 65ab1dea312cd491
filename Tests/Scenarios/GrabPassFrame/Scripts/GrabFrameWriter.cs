using System.IO;
using TolvaEngine;

// Writes the second frame the player drew as a PNG into the work folder's preferences and logs
// the colours of a few of its pixels, each where one kind of surface shows.
public class GrabFrameWriter : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    static string Describe(Texture2D frame, string what, int x, int y)
    {
        Color c = frame.GetPixel(x, y);
        return what + " " + c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "frame.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log(Describe(frame, "background", 160, 210));
            Debug.Log(Describe(frame, "grab over background", 50, 165));
            Debug.Log(Describe(frame, "grab over band", 50, 130));
            Debug.Log(Describe(frame, "grab over grab", 90, 120));
            Debug.Log(Describe(frame, "named grab over named grab", 230, 120));
            Debug.Log(Describe(frame, "named grab over background", 270, 75));
            Debug.Log(Describe(frame, "untextured", 160, 30));
            Application.Quit();
        }
    }
}
