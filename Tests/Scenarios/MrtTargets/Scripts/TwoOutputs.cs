using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Binds two render textures as the colour targets of one draw through Graphics.SetRenderTarget;
// a quad whose shader writes a colour to each covers the middle of both over a grey clear. The
// screen's camera then shows the first target on the left half and the second on the right, and
// a captured frame is read back in the middle and at the edge of each half.
public class TwoOutputs : FrameReadBack
{
    protected override string FileName { get { return "mrt.png"; } }

    public Mesh quad;
    public Material twoOutputs;
    public Material sideBySide;
    RenderTexture m_First;
    RenderTexture m_Second;
    CommandBuffer m_Draw;

    static Color Grey()
    {
        Color c;
        c.r = c.g = c.b = 0.5f;
        c.a = 1;
        return c;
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

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        Debug.Log("first target " + PixelLog.Describe(frame.GetPixel(80, 120)) + ", around it " + PixelLog.Describe(frame.GetPixel(4, 4)));
        Debug.Log("second target " + PixelLog.Describe(frame.GetPixel(240, 120)) + ", around it " + PixelLog.Describe(frame.GetPixel(316, 236)));
    }
}
