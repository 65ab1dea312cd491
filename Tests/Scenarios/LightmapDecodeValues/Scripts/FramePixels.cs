using System.IO;
using TolvaEngine;

// Reads back a screenshot of the third frame and logs the colour at the centre of each named renderer
// on the screen, and the background in a corner.
public class FramePixels : MonoBehaviour
{
    static readonly string[] kShown = { "Square" };
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "frame.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            Camera eye = GetComponent<Camera>();
            foreach (string name in kShown)
            {
                Vector3 at = eye.WorldToScreenPoint(GameObject.Find(name).GetComponent<Renderer>().bounds.m_Center);
                Debug.Log(name + " " + Describe(frame.GetPixel((int)at.x, (int)at.y)));
            }
            Debug.Log("corner " + Describe(frame.GetPixel(2, 2)));
            Application.Quit();
        }
    }
}
