using System.IO;
using TolvaEngine;

// Captures a frame (the camera makes the depth texture the screen-space shadows are collected
// from by itself), and reads back the ground in the crate's shadow and the ground in the open.
public class ShadowShots : MonoBehaviour
{
    int m_Frame;
    string m_Path;

    static string Describe(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00"); }

    Color At(Texture2D frame, Vector3 world)
    {
        Vector3 p = GetComponent<Camera>().WorldToScreenPoint(world);
        return frame.GetPixel((int)p.x, (int)p.y);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "shadow-frame.png");
            File.Delete(m_Path);
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frame == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(m_Path));
            // Seen from here, the sun is behind the crate.
            Debug.Log("in the shadow " + Describe(At(frame, new Vector3(1.5f, 0.0f, 0.5f))));
            Debug.Log("in the open " + Describe(At(frame, new Vector3(2.5f, 0.0f, -1.5f))));
            Application.Quit();
        }
    }
}
