using System.IO;
using TolvaEngine;

// Captures the first and the fourth frame and logs the colour at the quad's centre in each, with
// what the quad's material says of its shader afterwards.
public class FallbackFrameReader : MonoBehaviour
{
    int m_Frames;

    static string Centre(string file)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(Path.Combine(Application.persistentDataPath, file)));
        Color c = frame.GetPixel(frame.width / 2, frame.height / 2);
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "first.png"));
        else if (m_Frames == 4)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "fourth.png"));
        else if (m_Frames == 6)
        {
            Debug.Log("first frame " + Centre("first.png"));
            Debug.Log("fourth frame " + Centre("fourth.png"));
            Shader shader = GameObject.Find("Quad").GetComponent<Renderer>().sharedMaterial.shader;
            Debug.Log("supported " + shader.isSupported);
            Application.Quit();
        }
    }
}
