using System.IO;
using TolvaEngine;

// On a disabled camera: an image effect that paints the frame green. On the fourth frame the camera
// renders once with a replacement shader (the image effects run for such a render too) and that
// frame is captured; both captures are read back at their centres.
public class GreenEffect : MonoBehaviour
{
    public Material green;
    int m_Frames;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static Color Centre(string name)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(Path.Combine(Application.persistentDataPath, name)));
        return frame.GetPixel(frame.width / 2, frame.height / 2);
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, green);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 4)
        {
            GetComponent<Camera>().RenderWithShader(green.shader, "");
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "replaced.png"));
        }
        else if (m_Frames == 6)
        {
            Debug.Log("disabled during its render " + Describe(Centre("disabled.png")));
            Debug.Log("replacement render with an effect " + Describe(Centre("replaced.png")));
            Application.Quit();
        }
    }
}
