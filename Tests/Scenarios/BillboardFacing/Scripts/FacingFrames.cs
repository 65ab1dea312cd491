using System.IO;
using TolvaEngine;

// Captures a frame at the starting quality level (billboards face the camera position) and another
// after switching to the first level (they face the camera plane), and logs the colour at the
// middle billboard in each.
public class FacingFrames : MonoBehaviour
{
    int m_Frames;

    static string Path(string name)
    {
        return System.IO.Path.Combine(Application.persistentDataPath, name);
    }

    static string Middle(string name)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(Path(name)));
        Color c = frame.GetPixel(160, 120);
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
            Application.CaptureScreenshot(Path("position.png"));
        }
        else if (m_Frames == 4)
        {
            QualitySettings.SetQualityLevel(0, false);
            Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
        }
        else if (m_Frames == 6)
            Application.CaptureScreenshot(Path("plane.png"));
        else if (m_Frames == 8)
        {
            Debug.Log("facing the position " + Middle("position.png") + ", facing the plane " + Middle("plane.png"));
            Application.Quit();
        }
    }
}
