using System.IO;
using TolvaEngine;

// The same wall and point light drawn forward (the second frame) and on the deferred shading path
// (the fourth); both frames are read back at the centre, in front of the light.
public class ComparePaths : MonoBehaviour
{
    int m_Frames;

    static string PathOf(string name)
    {
        return Path.Combine(Application.persistentDataPath, name);
    }

    static Color Centre(string name)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(name)));
        return frame.GetPixel(frame.width / 2, frame.height / 2);
    }

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(PathOf("forward.png"));
        else if (m_Frames == 3)
            GetComponent<Camera>().renderingPath = RenderingPath.DeferredShading;
        else if (m_Frames == 4)
            Application.CaptureScreenshot(PathOf("deferred.png"));
        else if (m_Frames == 6)
        {
            Color forward = Centre("forward.png"), deferred = Centre("deferred.png");
            Debug.Log("forward " + Describe(forward));
            Debug.Log("deferred " + Describe(deferred));
            float most = System.Math.Max(System.Math.Abs(forward.r - deferred.r),
                                         System.Math.Max(System.Math.Abs(forward.g - deferred.g), System.Math.Abs(forward.b - deferred.b)));
            Debug.Log("within 1/255: " + (most * 255f < 1.5f));
            Application.Quit();
        }
    }
}
