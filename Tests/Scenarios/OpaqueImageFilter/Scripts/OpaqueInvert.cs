using System.IO;
using TolvaEngine;

// An after-opaque filter that inverts what the camera drew before its transparent objects; a
// later frame is captured and read back on the opaque quad, where the transparent quad behind
// it is hidden, on the transparent quad alone, and on the background.
public class OpaqueInvert : MonoBehaviour
{
    public Material material;
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    [ImageEffectOpaque]
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, material);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "opaque.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            int y = frame.height / 2;
            Debug.Log("opaque " + Describe(frame.GetPixel(frame.width / 2, y)));
            Debug.Log("hidden " + Describe(frame.GetPixel(frame.width * 565 / 1000, y)));
            Debug.Log("transparent " + Describe(frame.GetPixel(frame.width * 643 / 1000, y)));
            Debug.Log("background " + Describe(frame.GetPixel(2, 2)));
            Application.Quit();
        }
    }
}
