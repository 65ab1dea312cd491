using System.IO;
using TolvaEngine;

// Captures the second frame and reads it back where the crate and the ball are on screen.
public class FallbackCapture : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static string At(Texture2D frame, Camera eye, string name)
    {
        Vector3 point = eye.WorldToScreenPoint(GameObject.Find(name).transform.position);
        return name + " " + Describe(frame.GetPixel((int)point.x, (int)point.y));
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "fallback.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            Camera eye = GetComponent<Camera>();
            Debug.Log("rendering path " + eye.renderingPath);
            Debug.Log(At(frame, eye, "Crate"));
            Debug.Log(At(frame, eye, "Ball"));
            Application.Quit();
        }
    }
}
