using System.IO;
using TolvaEngine;

// The camera first clears to the scene's skybox (second frame); then it clears to red and draws
// the skybox itself after rendering, through GL.ClearWithSkybox (fourth frame). Both frames are
// read back at the centre.
public class SkyReader : MonoBehaviour
{
    int m_Frames;
    bool m_DrawSky;

    static string PathOf(string name)
    {
        return Path.Combine(Application.persistentDataPath, name);
    }

    static string Centre(string name)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(name)));
        Color c = frame.GetPixel(frame.width / 2, frame.height / 2);
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void OnPostRender()
    {
        if (m_DrawSky)
            GL.ClearWithSkybox(true, GetComponent<Camera>());
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(PathOf("cleared.png"));
        else if (m_Frames == 3)
        {
            GetComponent<Camera>().clearFlags = CameraClearFlags.SolidColor;
            m_DrawSky = true;
        }
        else if (m_Frames == 4)
            Application.CaptureScreenshot(PathOf("drawn.png"));
        else if (m_Frames == 6)
        {
            Debug.Log("skybox clear " + Centre("cleared.png"));
            Debug.Log("GL.ClearWithSkybox " + Centre("drawn.png"));
            Application.Quit();
        }
    }
}
