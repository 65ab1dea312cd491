using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// Binds two render textures as the colour targets of one draw through Graphics.SetRenderTarget;
// a quad whose shader writes a colour to each covers the middle of both over a grey clear. The
// screen's camera then shows the first target on the left half and the second on the right, and
// a captured frame is read back in the middle and at the edge of each half.
public class TwoOutputs : MonoBehaviour
{
    public Mesh quad;
    public Material twoOutputs;
    public Material sideBySide;
    RenderTexture m_First;
    RenderTexture m_Second;
    CommandBuffer m_Draw;
    int m_Frames;
    string m_Path;

    static Color Grey()
    {
        Color c;
        c.r = c.g = c.b = 0.5f;
        c.a = 1;
        return c;
    }

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        m_First = new RenderTexture(160, 240, 24, RenderTextureFormat.ARGB32);
        m_Second = new RenderTexture(160, 240, 0, RenderTextureFormat.ARGB32);
        Debug.Log("created " + m_First.Create() + " " + m_Second.Create());
        m_Draw = new CommandBuffer();
        m_Draw.ClearRenderTarget(true, true, Grey());
        m_Draw.DrawMesh(quad, Matrix4x4.identity, twoOutputs);
        sideBySide.SetTexture("_Second", m_Second);
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.SetRenderTarget(new RenderBuffer[] {m_First.colorBuffer, m_Second.colorBuffer}, m_First.depthBuffer);
        Graphics.ExecuteCommandBuffer(m_Draw);
        Graphics.Blit(m_First, destination, sideBySide);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "mrt.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log("first target " + Describe(frame.GetPixel(80, 120)) + ", around it " + Describe(frame.GetPixel(4, 4)));
            Debug.Log("second target " + Describe(frame.GetPixel(240, 120)) + ", around it " + Describe(frame.GetPixel(316, 236)));
            Application.Quit();
        }
    }
}
