using System.IO;
using TolvaEngine;

// Steps time by a tenth of a second a frame, captures the sixth frame and logs the time the
// frame's scripts saw with the colours the two quads' shaders drew from the built-in time values.
public class TimeFrameReader : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    static string Describe(Texture2D frame, string what, int x, int y)
    {
        Color c = frame.GetPixel(x, y);
        return what + " " + c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Awake()
    {
        Time.captureFramerate = 10;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 6)
        {
            Debug.Log("time " + Time.timeSinceLevelLoad.ToString("0.000") + " delta " + Time.deltaTime.ToString("0.000"));
            m_Path = Path.Combine(Application.persistentDataPath, "frame.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 8)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log(Describe(frame, "time", 80, 120));
            Debug.Log(Describe(frame, "cycle", 240, 120));
            Application.Quit();
        }
    }
}
