using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// Draws a painted quad behind the crate and the ball from a command buffer run after the deferred
// final pass, captures the second frame, and reads it back where the quad's centre is on screen.
public class PaintAfterFinalPass : MonoBehaviour
{
    public Mesh quad;
    public Material paint;
    int m_Frames;
    string m_Path;

    static readonly Vector3 kQuadCentre = new Vector3(0f, 0.8f, 0.8f);

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "Paint";
        buffer.DrawMesh(quad, Matrix4x4.TRS(kQuadCentre, Quaternion.identity, new Vector3(3.2f, 1.2f, 1f)), paint);
        GetComponent<Camera>().AddCommandBuffer(CameraEvent.AfterFinalPass, buffer);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "painted.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            Vector3 point = GetComponent<Camera>().WorldToScreenPoint(kQuadCentre);
            Debug.Log("quad centre " + Describe(frame.GetPixel((int)point.x, (int)point.y)));
            Application.Quit();
        }
    }
}
