using System.IO;
using TolvaEngine;

// Sets an input of a procedural material, rebuilds its texture at once, reads the generated
// pixels back and blits the texture, point-sampled, over the whole screen after the camera
// renders; a later frame is captured and read.
public class ProceduralBlitter : MonoBehaviour
{
    public ProceduralMaterial tiles;
    ProceduralTexture m_Output;
    int m_Frames;
    string m_Path;

    static string Texel(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    static string Pixel(Texture2D frame, int x, int y)
    {
        Color32 c = frame.GetPixels32()[y * frame.width + x];
        return "(" + x + ", " + y + ") " + c.r + " " + c.g + " " + c.b;
    }

    void Start()
    {
        tiles.SetProceduralFloat("Size", 0.75f);
        tiles.RebuildTexturesImmediately();
        m_Output = tiles.GetGeneratedTexture("Tiles_Diffuse");
        m_Output.filterMode = FilterMode.Point;
        m_Output.wrapMode = TextureWrapMode.Clamp;
        Color32[] texels = m_Output.GetPixels32();
        Debug.Log("generated " + m_Output.width + "x" + m_Output.height + " texel (0, 0) " + Texel(texels[0]) + ", (7, 0) " + Texel(texels[7])
                  + ", (0, 7) " + Texel(texels[56]) + ", (5, 3) " + Texel(texels[29]));
    }

    void OnPostRender()
    {
        Graphics.Blit(m_Output, (RenderTexture)null);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "procedural.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 5)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log("texel (0, 0) " + Pixel(frame, 20, 15) + ", texel (7, 0) " + Pixel(frame, 300, 15));
            Debug.Log("texel (0, 7) " + Pixel(frame, 20, 225) + ", texel (5, 3) " + Pixel(frame, 220, 105));
            Debug.Log("texel (3, 4) near its corners " + Pixel(frame, 122, 122) + ", " + Pixel(frame, 157, 147));
            Application.Quit();
        }
    }
}
