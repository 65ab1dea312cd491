using System.IO;
using TolvaEngine;

// Reads back what the player drew: a screenshot of a frame, loaded into a texture, holds the
// skies the two cameras cleared to.
public class SkyReader : MonoBehaviour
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
            m_Path = Path.Combine(Application.persistentDataPath, "sky.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            int w = frame.width, h = frame.height;
            Debug.Log("scene sky " + Describe(frame.GetPixel(w / 4, h / 4)) + ", " + Describe(frame.GetPixel(w / 4, 3 * h / 4))
                      + ", " + Describe(frame.GetPixel(3 * w / 4, h / 8)));
            Debug.Log("own sky " + Describe(frame.GetPixel(3 * w / 4, 3 * h / 4)) + ", " + Describe(frame.GetPixel(w - 2, h - 2)));
            Application.Quit();
        }
    }
}
