using System.IO;
using TolvaEngine;

// Two grey cubes whose shader is tagged "Opaque"; the left one's material overrides the tag to
// "Transparent". The camera renders with a replacement shader chosen by "RenderType": each cube
// takes the replacement's sub-shader whose tag value equals its material's value of the tag.
public class ReplaceByTag : MonoBehaviour
{
    public Material overridden;
    public Material replacer;
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        overridden.SetOverrideTag("RenderType", "Transparent");
        GetComponent<Camera>().SetReplacementShader(replacer.shader, "RenderType");
    }

    void Update()
    {
        Camera camera = GetComponent<Camera>();
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "replaced.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(m_Path));
            Vector3 left = camera.WorldToScreenPoint(new Vector3(-1f, 0f, -0.5f));
            Vector3 right = camera.WorldToScreenPoint(new Vector3(1f, 0f, -0.5f));
            Debug.Log("overridden to Transparent " + Describe(frame.GetPixel((int)left.x, (int)left.y)));
            Debug.Log("tagged Opaque " + Describe(frame.GetPixel((int)right.x, (int)right.y)));
            Application.Quit();
        }
    }
}
