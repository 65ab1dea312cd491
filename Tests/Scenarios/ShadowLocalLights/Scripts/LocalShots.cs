using System.IO;
using TolvaEngine;

// Captures the crate's shadow under a spot light, then under a point light at the same place,
// and reads back the ground in the crate's shadow and the ground in the open from each capture.
public class LocalShots : MonoBehaviour
{
    public Light lamp;
    public Light bulb;
    int m_Frame;

    string PathOf(int shot) { return Path.Combine(Application.persistentDataPath, "local" + shot + ".png"); }

    static string Describe(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00"); }

    string Report(int shot)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(shot)));
        Camera eye = GetComponent<Camera>();
        Vector3 shadowed = eye.WorldToScreenPoint(new Vector3(1.5f, 0.0f, 0.0f));
        Vector3 open = eye.WorldToScreenPoint(new Vector3(-2.5f, 0.0f, -2.0f));
        return "shadowed ground " + Describe(frame.GetPixel((int)shadowed.x, (int)shadowed.y)) +
               ", open ground " + Describe(frame.GetPixel((int)open.x, (int)open.y));
    }

    void Capture(int shot)
    {
        File.Delete(PathOf(shot));
        Application.CaptureScreenshot(PathOf(shot));
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            Capture(0);
        else if (m_Frame == 3)
        {
            lamp.enabled = false;
            bulb.enabled = true;
        }
        else if (m_Frame == 5)
            Capture(1);
        else if (m_Frame == 7)
        {
            Debug.Log("spot light: " + Report(0));
            Debug.Log("point light: " + Report(1));
            Application.Quit();
        }
    }
}
