using System.IO;
using TolvaEngine;

// Writes the second frame the player drew as a PNG into the work folder's user data, and reads a
// few of its pixels back.
public class FrameWriter : MonoBehaviour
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
            Debug.Log("device " + SystemInfo.graphicsDeviceType + " " + SystemInfo.graphicsDeviceVersion);
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            int w = frame.width, h = frame.height;
            Debug.Log("inset " + Describe(frame.GetPixel(3 * w / 4, 3 * h / 4)));
            Debug.Log("written " + m_Path);
            Application.Quit();
        }
    }
}
