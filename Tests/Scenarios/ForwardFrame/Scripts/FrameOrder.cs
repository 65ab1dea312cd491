using System.IO;
using TolvaEngine;

// Records the calls around the camera's first rendered frame, then reads back a screenshot of a
// later one at the screen's centre, where the quad lies.
public class FrameOrder : MonoBehaviour
{
    static string s_Order = "";
    static bool s_Recording = true;
    int m_Frames;
    string m_Path;

    public static void Record(string call)
    {
        if (s_Recording)
            s_Order += (s_Order.Length == 0 ? "" : ", ") + call;
    }

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void OnEnable()
    {
        Camera.onPreCull += c => Record("cull " + c.name);
        Camera.onPreRender += c => Record("render " + c.name);
        Camera.onPostRender += c => Record("done " + c.name);
    }

    void OnRenderObject() { Record("render object"); }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            s_Recording = false;
            Debug.Log("first frame: " + s_Order);
            m_Path = Path.Combine(Application.persistentDataPath, "frame.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            Debug.Log("centre " + Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
            Debug.Log("corner " + Describe(frame.GetPixel(2, 2)));
            Application.Quit();
        }
    }
}
