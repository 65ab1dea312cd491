using System.IO;
using TolvaEngine;

// Two rooms along +z joined by a portal that the scene leaves closed. The camera stands in the
// first room looking at a quad lit only by added lights; a shadow-casting lamp in the second
// room reaches the quad through the wall. While the camera culls with occlusion the lamp cannot
// reach any room the camera sees and lights nothing; once it stops, the lamp lights the quad.
public class LampBehindPortal : MonoBehaviour
{
    int m_Frame;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Capture()
    {
        m_Path = Path.Combine(Application.persistentDataPath, "frame" + m_Frame + ".png");
        Application.CaptureScreenshot(m_Path);
    }

    void Report()
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(m_Path));
        Debug.Log("occlusion culling " + GetComponent<Camera>().useOcclusionCulling + ": quad " + Describe(frame.GetPixel(frame.width / 2, frame.height / 2))
                  + ", corner " + Describe(frame.GetPixel(2, 2)));
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            Capture();
        else if (m_Frame == 4)
        {
            Report();
            GetComponent<Camera>().useOcclusionCulling = false;
        }
        else if (m_Frame == 6)
            Capture();
        else if (m_Frame == 8)
        {
            Report();
            Application.Quit();
        }
    }
}
