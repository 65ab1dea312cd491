using System.IO;
using TolvaEngine;

// After the main camera each frame, renders a disabled camera with a replacement shader keyed on
// "RenderType"; then gives the main camera the same replacement for a while and takes it away.
public class ReplacementShaders : MonoBehaviour
{
    public Camera replaced;
    public Shader replacement;
    public RenderMessages messages;
    Camera m_Camera;
    int m_Frames;

    static string Shot(string name)
    {
        return Path.Combine(Application.persistentDataPath, name);
    }

    static bool SameFile(string a, string b)
    {
        byte[] x = File.ReadAllBytes(Shot(a)), y = File.ReadAllBytes(Shot(b));
        if (x.Length == 0 || x.Length != y.Length)
            return false;
        for (int i = 0; i < x.Length; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }

    void Start()
    {
        m_Camera = GetComponent<Camera>();
    }

    void OnPostRender()
    {
        if (m_Frames == 1)
        {
            replaced.Render();
            Debug.Log("after Render " + messages.preRender + " " + messages.postRender);
        }
        replaced.RenderWithShader(replacement, "RenderType");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            Debug.Log("after RenderWithShader " + messages.preRender + " " + messages.postRender);
            Application.CaptureScreenshot(Shot("replaced.png"));
        }
        else if (m_Frames == 4)
            m_Camera.SetReplacementShader(replacement, "RenderType");
        else if (m_Frames == 6)
            Application.CaptureScreenshot(Shot("set.png"));
        else if (m_Frames == 7)
            m_Camera.ResetReplacementShader();
        else if (m_Frames == 9)
            Application.CaptureScreenshot(Shot("reset.png"));
        else if (m_Frames == 11)
        {
            Debug.Log("reset frame as the first " + SameFile("reset.png", "replaced.png"));
            Application.Quit();
        }
    }
}
