using System.IO;
using TolvaEngine;

// Records the filters' calls of the first frame, captures a later frame and reads it back at the
// quad in the middle and at a corner.
public class FrameCheck : MonoBehaviour
{
    static string s_Calls = "";
    static bool s_Recording = true;
    int m_Frames;
    string m_Path;

    public static void Record(string call)
    {
        if (s_Recording)
            s_Calls += (s_Calls.Length == 0 ? "" : ", ") + call;
    }

    public static string Describe(RenderTexture texture)
    {
        return texture == null ? "screen" : texture.name + " " + texture.width + "x" + texture.height;
    }

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            s_Recording = false;
            Debug.Log("filters: " + s_Calls);
            m_Path = Path.Combine(Application.persistentDataPath, "chain.png");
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
