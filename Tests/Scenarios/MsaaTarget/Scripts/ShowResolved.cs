using System.IO;
using TolvaEngine;

// Shows the texture the other camera drew with four samples a pixel, captures a frame and reads
// it back along the row through the middle: the quad's tilted edges cross it, and where a pixel
// was only partly covered its samples resolve to a colour between the quad's and the background's.
public class ShowResolved : MonoBehaviour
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
            Debug.Log("target " + target.width + "x" + target.height + " samples " + target.antiAliasing + " created " + target.IsCreated());
            m_Path = Path.Combine(Application.persistentDataPath, "msaa.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            int y = frame.height / 2;
            Debug.Log("centre " + Describe(frame.GetPixel(frame.width / 2, y)));
            Debug.Log("corner " + Describe(frame.GetPixel(2, 2)));
            int blended = 0;
            for (int x = 0; x < frame.width; ++x)
            {
                Color c = frame.GetPixel(x, y);
                // Between the background's red (0.2) and the quad's (1.0), strictly.
                if (c.r > 0.25f && c.r < 0.95f)
                    ++blended;
            }
            Debug.Log("edge pixels blended " + (blended >= 2));
            Application.Quit();
        }
    }
}
