using System.Globalization;
using System.IO;
using TolvaEngine;

// Two quads share the material "Plain". The script takes the first quad's own copy of it through
// renderer.material and sets that copy's colour and texture; the second quad keeps drawing the
// shared original. The second frame is written as a PNG, then the player quits.
public class QuadPainter : MonoBehaviour
{
    public Renderer painted;
    public Renderer twin;
    public Texture2D checker;
    int m_Frames;
    string m_Path;

    static string F(float value) { return value.ToString("0.00", CultureInfo.InvariantCulture); }
    static string C(Color c) { return F(c.r) + " " + F(c.g) + " " + F(c.b); }
    static Color Col(float r, float g, float b) { Color c; c.r = r; c.g = g; c.b = b; c.a = 1; return c; }

    void Start()
    {
        Material shared = painted.sharedMaterial;
        Material own = painted.material;
        Debug.Log("shared " + shared.name + ", own " + own.name);
        Debug.Log("own again the same " + (painted.material == own) + ", now shared " + (painted.sharedMaterial == own));
        Debug.Log("materials " + painted.materials.Length + " " + painted.materials[0].name + ", shared materials " + painted.sharedMaterials[0].name);
        own.SetColor("_Color", Col(1f, 0.5f, 0.25f));
        own.SetTexture("_MainTex", checker);
        Debug.Log("twin keeps " + twin.sharedMaterial.name + " " + (twin.sharedMaterial == shared) + " colour " + C(twin.sharedMaterial.GetColor("_Color")));
        Debug.Log("own colour " + C(own.GetColor("_Color")) + " texture " + own.GetTexture("_MainTex").name);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "quads.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Debug.Log("quads frame written " + File.Exists(m_Path));
            Application.Quit();
        }
    }
}
