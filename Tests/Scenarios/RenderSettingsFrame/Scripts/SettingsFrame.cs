using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;
using TolvaEngine.SceneManagement;

// Captures the columns of fog and ambient values a quad is drawn with and logs the middle pixel of
// each. The first scene stores its fog and ambient light; the second keeps the defaults and has
// the script set the same values, then quits.
public class SettingsFrame : MonoBehaviour
{
    public int fromScript;
    int m_Frames;
    string m_Frame;

    static Color Rgb(float r, float g, float b)
    {
        Color c; c.r = r; c.g = g; c.b = b; c.a = 1;
        return c;
    }

    void Start()
    {
        if (fromScript == 0)
            return;
        RenderSettings.fog = true;
        RenderSettings.fogMode = FogMode.Linear;
        RenderSettings.fogColor = Rgb(0.62f, 0.72f, 0.85f);
        RenderSettings.fogDensity = 0.05f;
        RenderSettings.fogStartDistance = 10;
        RenderSettings.fogEndDistance = 50;
        RenderSettings.ambientMode = AmbientMode.Flat;
        RenderSettings.ambientLight = Rgb(0.22f, 0.3f, 0.42f);
        RenderSettings.ambientIntensity = 1.5f;
    }

    string Columns()
    {
        Texture2D frame = new Texture2D(2, 2);
        if (!FrameFile.Load(m_Frame, frame))
            return "no frame";
        string text = "";
        for (int x = 40; x < 320; x += 80)
            text += (x > 40 ? " | " : "") + PixelLog.Describe(frame.GetPixel(x, 120));
        return text;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            m_Frame = FrameFile.Capture(fromScript != 0 ? "scripted.png" : "stored.png");
        else if (m_Frames == 4)
        {
            Debug.Log((fromScript != 0 ? "set from the script: " : "stored in the scene: ") + Columns());
            if (fromScript != 0)
                Application.Quit();
            else
                SceneManager.LoadScene("Scripted");
        }
    }
}
