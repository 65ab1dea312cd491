using System.IO;
using TolvaEngine;

// A box drawn forward shows the fog density it is drawn with: on the deferred shading path (the
// second frame), then on the forward path (the fourth). Both frames are read back on the box.
public class ReadFog : MonoBehaviour
{
    int m_Frames;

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

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(PathOf("deferred.png"));
        else if (m_Frames == 3)
            GetComponent<Camera>().renderingPath = RenderingPath.Forward;
        else if (m_Frames == 4)
            Application.CaptureScreenshot(PathOf("forward.png"));
        else if (m_Frames == 6)
        {
            Debug.Log("fog " + RenderSettings.fog + " density " + RenderSettings.fogDensity.ToString("0.00"));
            Debug.Log("deferred shading path " + Centre("deferred.png"));
            Debug.Log("forward path " + Centre("forward.png"));
            Application.Quit();
        }
    }
}
