using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// A deferred camera's command buffer at AfterEverything copies one of the loop's targets, named by
// its built-in type, onto the screen: G-buffer 0 (albedo) on the second frame, G-buffer 2 (world
// normals) on the fourth, the copy of the deferred depth on the sixth. The frames are captured and
// read back at the centre, on the crate.
public class ShowTargets : MonoBehaviour
{
    CommandBuffer m_Buffer;
    int m_Frames;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static string PathOf(string name)
    {
        return Path.Combine(Application.persistentDataPath, name);
    }

    static Color Centre(string name)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(name)));
        return frame.GetPixel(frame.width / 2, frame.height / 2);
    }

    void Show(BuiltinRenderTextureType type)
    {
        m_Buffer.Clear();
        m_Buffer.Blit(type, BuiltinRenderTextureType.CameraTarget);
    }

    void Start()
    {
        m_Buffer = new CommandBuffer();
        m_Buffer.name = "Show";
        Show(BuiltinRenderTextureType.GBuffer0);
        GetComponent<Camera>().AddCommandBuffer(CameraEvent.AfterEverything, m_Buffer);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(PathOf("albedo.png"));
        else if (m_Frames == 3)
            Show(BuiltinRenderTextureType.GBuffer2);
        else if (m_Frames == 4)
            Application.CaptureScreenshot(PathOf("normals.png"));
        else if (m_Frames == 5)
            Show(BuiltinRenderTextureType.ResolvedDepth);
        else if (m_Frames == 6)
            Application.CaptureScreenshot(PathOf("depth.png"));
        else if (m_Frames == 8)
        {
            Debug.Log("G-buffer 0 " + Describe(Centre("albedo.png")));
            Debug.Log("G-buffer 2 " + Describe(Centre("normals.png")));
            Debug.Log("depth copy, red byte " + (int)System.Math.Round(Centre("depth.png").r * 255f));
            Application.Quit();
        }
    }
}
