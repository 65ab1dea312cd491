using System.IO;
using TolvaEngine;

// Shows the texture both other cameras drew into, captures a frame and reads it back at the
// quad in the middle and at a corner.
public class ShowTarget : MonoBehaviour
{
    public RenderTexture target;
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(target, destination);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "target.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log("centre " + Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
            Debug.Log("corner " + Describe(frame.GetPixel(2, 2)));
            Application.Quit();
        }
    }
}
