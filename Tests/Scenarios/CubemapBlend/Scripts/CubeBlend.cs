using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// Blends two cube render textures with ReflectionProbe.BlendCubemap: one whose faces are cleared
// to their own colours towards one that is white all over, a quarter of the way, into a third
// cube with mips. The screen's camera shows the result unfolded, its faces in face order three a
// row from the bottom left; a captured frame is read back in each face's middle. A blend of 1.5
// counts as 1 (all white), and a target that is not a cube is refused.
public class CubeBlend : MonoBehaviour
{
    public Material unfolded;
    RenderTexture m_Colours;
    RenderTexture m_White;
    RenderTexture m_Blended;
    CommandBuffer m_Write;
    int m_Frames;
    string m_Path;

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

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static RenderTexture MakeCube(bool mips)
    {
        RenderTexture cube = new RenderTexture(32, 32, 0, RenderTextureFormat.ARGB32);
        cube.isCubemap = true;
        cube.useMipMap = mips;
        cube.Create();
        return cube;
    }

    void Start()
    {
        m_Colours = MakeCube(false);
        m_White = MakeCube(false);
        m_Blended = MakeCube(true);
        m_Write = new CommandBuffer();
        RenderTexture flat = new RenderTexture(32, 32, 0, RenderTextureFormat.ARGB32);
        Debug.Log("flat target blended " + ReflectionProbe.BlendCubemap(m_Colours, m_White, 0.5f, flat));
    }

    void Fill(RenderTexture cube, bool white)
    {
        for (int face = 0; face < 6; ++face)
        {
            Graphics.SetRenderTarget(cube, 0, (CubemapFace)face);
            m_Write.Clear();
            m_Write.ClearRenderTarget(false, true, white ? Opaque(1, 1, 1) : kFaceColours[face]);
            Graphics.ExecuteCommandBuffer(m_Write);
        }
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Fill(m_Colours, false);
        Fill(m_White, true);
        bool blended = ReflectionProbe.BlendCubemap(m_Colours, m_White, m_Frames < 4 ? 0.25f : 1.5f, m_Blended);
        if (m_Frames == 1 || m_Frames == 4)
            Debug.Log("blended " + blended);
        Graphics.Blit(m_Blended, destination, unfolded);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2 || m_Frames == 6)
        {
            m_Path = Path.Combine(Application.persistentDataPath, m_Frames == 2 ? "blend.png" : "white.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 3 || m_Frames == 7)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(m_Path));
            string[] names = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
            for (int face = 0; face < 6; ++face)
            {
                int x = (face % 3) * frame.width / 3 + frame.width / 6;
                int y = (face / 3) * frame.height / 2 + frame.height / 4;
                Debug.Log(names[face] + " " + Describe(frame.GetPixel(x, y)));
            }
            if (m_Frames == 7)
                Application.Quit();
        }
    }
}
