using System.IO;
using TolvaEngine;

// Captures a later frame and reads it back at the quad in the middle, at a corner and inside the
// deferred camera's corner viewport.
public class CompositingCheck : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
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
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            Debug.Log("centre " + Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
            Debug.Log("corner " + Describe(frame.GetPixel(2, 2)));
            Debug.Log("deferred corner " + Describe(frame.GetPixel(frame.width - 4, frame.height - 4)));
            Application.Quit();
        }
    }
}
