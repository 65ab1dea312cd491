using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Writes every face of a cube render texture through Graphics.SetRenderTarget with the face: each
// is cleared to its own colour, and the +Z face also gets a white quad over its middle. The
// screen's camera shows the cube unfolded, its faces in face order three a row from the bottom
// left, by sampling it in a blit pass; a captured frame is read back in each face's middle.
public class CubeFaces : FrameReadBack
{
    protected override string FileName { get { return "cube.png"; } }

    public Mesh quad;
    public Material white;
    public Material unfolded;
    RenderTexture m_Cube;
    CommandBuffer m_Write;

    static readonly Color[] kFaceColours = {
        Opaque(1, 0, 0), Opaque(0, 1, 1), Opaque(0, 1, 0),
        Opaque(1, 0, 1), Opaque(0, 0, 1), Opaque(1, 1, 0)};

    static Color Opaque(float r, float g, float b)
    {
        Color c;
        c.r = r;
        c.g = g;
        c.b = b;
        c.a = 1;
        return c;
    }

    void Start()
    {
        m_Cube = new RenderTexture(64, 64, 0, RenderTextureFormat.ARGB32);
        m_Cube.isCubemap = true;
        Debug.Log("cube created " + m_Cube.Create() + " " + m_Cube.isCubemap);
        m_Write = new CommandBuffer();
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        for (int face = 0; face < 6; ++face)
        {
            Graphics.SetRenderTarget(m_Cube, 0, (CubemapFace)face);
            m_Write.Clear();
            m_Write.ClearRenderTarget(false, true, kFaceColours[face]);
            if ((CubemapFace)face == CubemapFace.PositiveZ)
                m_Write.DrawMesh(quad, Matrix4x4.identity, white);
            Graphics.ExecuteCommandBuffer(m_Write);
        }
        Graphics.Blit(m_Cube, destination, unfolded);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        string[] names = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
        for (int face = 0; face < 6; ++face)
        {
            int x = (face % 3) * frame.width / 3 + frame.width / 6;
            int y = (face / 3) * frame.height / 2 + frame.height / 4;
            Debug.Log(names[face] + " " + PixelLog.Describe(frame.GetPixel(x, y)) + ", near its corner " + PixelLog.Describe(frame.GetPixel(x - frame.width / 8, y - frame.height / 6)));
        }
    }
}
