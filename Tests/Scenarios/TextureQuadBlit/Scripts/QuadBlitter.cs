using System.IO;
using TolvaEngine;

// Fills a 2 x 2 texture from the script, draws it on a GL.Begin quad into a render texture after
// the camera renders, and blits that texture to the screen; a later frame is captured and read.
public class QuadBlitter : MonoBehaviour
{
    public Material painted;
    RenderTexture m_Target;
    int m_Frames;
    string m_Path;

    static string Pixel(Texture2D frame, int x, int y)
    {
        Color32 c = frame.GetPixels32()[y * frame.width + x];
        return "(" + x + ", " + y + ") " + c.r + " " + c.g + " " + c.b;
    }

    void Start()
    {
        Texture2D texels = new Texture2D(2, 2, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        texels.SetPixels32(new Color32[] {
            new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255),
            new Color32(0, 0, 255, 255), new Color32(255, 255, 255, 255) });
        texels.Apply();
        painted.SetTexture("_MainTex", texels);
        painted.SetColor("_Color", new Color(1f, 1f, 0.6f, 1f));
        m_Target = new RenderTexture(Screen.width, Screen.height, 0);
    }

    void OnPostRender()
    {
        RenderTexture.active = m_Target;
        GL.Clear(false, true, new Color(0.2f, 0.4f, 0.6f, 1f));
        painted.SetPass(0);
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.QUADS);
        GL.Color(new Color(1f, 0.6f, 1f, 1f));
        GL.TexCoord2(0, 0); GL.Vertex3(0.25f, 0.25f, 0);
        GL.TexCoord2(0, 1); GL.Vertex3(0.25f, 0.75f, 0);
        GL.TexCoord2(1, 1); GL.Vertex3(0.75f, 0.75f, 0);
        GL.TexCoord2(1, 0); GL.Vertex3(0.75f, 0.25f, 0);
        GL.End();
        GL.PopMatrix();
        RenderTexture.active = null;
        Graphics.Blit(m_Target, (RenderTexture)null);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "quadblit.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 5)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log("texel 0 " + Pixel(frame, 120, 90) + ", texel 1 " + Pixel(frame, 200, 90));
            Debug.Log("texel 2 " + Pixel(frame, 120, 150) + ", texel 3 " + Pixel(frame, 200, 150));
            Debug.Log("inside the corners " + Pixel(frame, 82, 62) + ", " + Pixel(frame, 157, 117) + ", " + Pixel(frame, 162, 122) + ", " + Pixel(frame, 237, 177));
            Debug.Log("outside " + Pixel(frame, 77, 57) + ", " + Pixel(frame, 242, 182));
            Application.Quit();
        }
    }
}
