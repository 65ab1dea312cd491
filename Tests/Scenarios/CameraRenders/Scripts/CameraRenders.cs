using System.IO;
using TolvaEngine;

// Renders a disabled camera on demand after the main camera each frame, and another into cube
// maps: all six faces, faces 0 and 5 alone, a cube map of a format it cannot take, and cube and
// flat render textures.
public class CameraRenders : MonoBehaviour
{
    public Camera inset;
    public Camera probe;
    int m_Frames;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static Cubemap Blank(int format)
    {
        Cubemap cube = new Cubemap(16, format, false);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    cube.SetPixel((CubemapFace)face, x, y, new Color { r = 1, g = 1, b = 1, a = 1 });
        cube.Apply();
        return cube;
    }

    void OnPostRender()
    {
        inset.Render();
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            Cubemap all = Blank(3);
            Debug.Log("all faces " + probe.RenderToCubemap(all));
            for (int face = 0; face < 6; ++face)
                Debug.Log("face " + (CubemapFace)face + " " + Describe(all.GetPixel((CubemapFace)face, 8, 8))
                          + " corner " + Describe(all.GetPixel((CubemapFace)face, 0, 0)));
            Texture2D strip = new Texture2D(96, 16);
            for (int face = 0; face < 6; ++face)
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        strip.SetPixel(16 * face + x, y, all.GetPixel((CubemapFace)face, x, y));
            File.WriteAllBytes(Path.Combine(Application.persistentDataPath, "faces.png"), strip.EncodeToPNG());
            Cubemap some = Blank(5);
            Debug.Log("faces 0 and 5 " + probe.RenderToCubemap(some, 0x21));
            for (int face = 0; face < 6; ++face)
                Debug.Log("masked " + (CubemapFace)face + " " + Describe(some.GetPixel((CubemapFace)face, 8, 8)));
            Debug.Log("wrong format " + probe.RenderToCubemap(Blank(4)));
            RenderTexture cubeTarget = new RenderTexture(16, 16, 0);
            cubeTarget.isCubemap = true;
            Debug.Log("cube render texture " + cubeTarget.Create() + " " + probe.RenderToCubemap(cubeTarget, 0x3F));
            RenderTexture flatTarget = new RenderTexture(16, 16, 0);
            Debug.Log("flat render texture " + probe.RenderToCubemap(flatTarget));
            Debug.Log("probe still disabled " + !probe.enabled);
        }
        else if (m_Frames == 3)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "renders.png"));
        else if (m_Frames == 5)
            Application.Quit();
    }
}
