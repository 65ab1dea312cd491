using System.IO;
using TolvaEngine;

// Captures the lamp's halo at the stored strength, at full strength and at none, and reads the
// middle of each capture back.
public class StrengthFrames : MonoBehaviour
{
    static readonly float[] s_Strengths = { 0.5f, 1.0f, 0.0f };
    int m_Frame;

    string PathOf(int shot) { return Path.Combine(Application.persistentDataPath, "halo" + shot + ".png"); }

    static Color Centre(string path)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(path));
        return frame.GetPixel(frame.width / 2, frame.height / 2);
    }

    static string Describe(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00"); }

    void Update()
    {
        ++m_Frame;
        int shot = (m_Frame - 1) / 2;
        if (shot < s_Strengths.Length && (m_Frame - 1) % 2 == 0)
        {
            RenderSettings.haloStrength = s_Strengths[shot];
            File.Delete(PathOf(shot));
            Application.CaptureScreenshot(PathOf(shot));
        }
        else if (m_Frame == 2 * s_Strengths.Length + 2)
        {
            Color half = Centre(PathOf(0)), full = Centre(PathOf(1)), none = Centre(PathOf(2));
            Debug.Log("half strength glows " + (half.r > 0.2f) + ", full strength brighter " + (full.r > half.r + 0.05f));
            Debug.Log("no strength shows the background " + Describe(none));
            Application.Quit();
        }
    }
}
