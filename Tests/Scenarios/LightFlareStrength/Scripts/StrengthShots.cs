using System.IO;
using TolvaEngine;

// Captures the lamp's flare at full strength, at a quarter and at none, and reads the white
// element at the view centre back from each capture.
public class StrengthShots : MonoBehaviour
{
    public Light lamp;
    static readonly float[] s_Strengths = { 1.0f, 0.25f, 0.0f };
    int m_Frame;

    string PathOf(int shot) { return Path.Combine(Application.persistentDataPath, "flare" + shot + ".png"); }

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
        // Three frames per strength: set, let the flare settle, capture.
        int shot = (m_Frame - 1) / 3;
        int step = (m_Frame - 1) % 3;
        if (shot < s_Strengths.Length)
        {
            if (step == 0)
                RenderSettings.flareStrength = s_Strengths[shot];
            else if (step == 2)
            {
                File.Delete(PathOf(shot));
                Application.CaptureScreenshot(PathOf(shot));
            }
        }
        else if (m_Frame == 3 * s_Strengths.Length + 2)
        {
            Color full = Centre(PathOf(0)), quarter = Centre(PathOf(1)), none = Centre(PathOf(2));
            Debug.Log("strength " + RenderSettings.flareStrength + " fade speed " + RenderSettings.flareFadeSpeed);
            Debug.Log("full strength " + Describe(full));
            Debug.Log("quarter strength dimmer " + (quarter.r < full.r - 0.3f) + ", above the background " + (quarter.r > 0.1f));
            Debug.Log("no strength shows the background " + Describe(none));
            Application.Quit();
        }
    }
}
