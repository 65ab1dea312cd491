using System.IO;
using TolvaEngine;

// Captures a frame at the starting quality level (soft vegetation on) and another after switching
// to the first level (soft vegetation off), and logs the colour of the leaves in each.
public class LeavesFrame : MonoBehaviour
{
    int m_Frames;

    static string Path(string name)
    {
        return System.IO.Path.Combine(Application.persistentDataPath, name);
    }

    static string Leaves(string name)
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
            Application.CaptureScreenshot(Path("soft.png"));
        }
        else if (m_Frames == 4)
        {
            QualitySettings.SetQualityLevel(0, false);
            Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
        }
        else if (m_Frames == 6)
            Application.CaptureScreenshot(Path("plain.png"));
        else if (m_Frames == 8)
        {
            Debug.Log("leaves with soft vegetation " + Leaves("soft.png") + ", without " + Leaves("plain.png"));
            Application.Quit();
        }
    }
}
