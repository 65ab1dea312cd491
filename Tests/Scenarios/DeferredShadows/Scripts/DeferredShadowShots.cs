using System.IO;
using TolvaEngine;

// Captures the crate's shadow on the deferred path under the sun, then under a spot light, then
// under a point light in the spot's place, one light at a time, and reads back the ground in the
// crate's shadow and the ground in the open from each capture.
public class DeferredShadowShots : MonoBehaviour
{
    public Light sun;
    public Light lamp;
    public Light bulb;
    int m_Frame;

    string PathOf(int shot) { return Path.Combine(Application.persistentDataPath, "deferred" + shot + ".png"); }

    static string Describe(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00"); }

    Color At(Texture2D frame, Vector3 world)
    {
        Vector3 p = GetComponent<Camera>().WorldToScreenPoint(world);
        return frame.GetPixel((int)p.x, (int)p.y);
    }

    string Report(int shot, Vector3 shadowed, Vector3 open)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(shot)));
        return "shadowed ground " + Describe(At(frame, shadowed)) + ", open ground " + Describe(At(frame, open));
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
            sun.enabled = false;
            lamp.enabled = true;
        }
        else if (m_Frame == 5)
            Capture(1);
        else if (m_Frame == 6)
        {
            lamp.enabled = false;
            bulb.enabled = true;
        }
        else if (m_Frame == 8)
            Capture(2);
        else if (m_Frame == 10)
        {
            // Seen from here, the sun is behind the crate; the local lights are to its left.
            Debug.Log("sun: " + Report(0, new Vector3(1.5f, 0.0f, 0.5f), new Vector3(2.5f, 0.0f, -1.5f)));
            Debug.Log("spot light: " + Report(1, new Vector3(1.5f, 0.0f, 0.0f), new Vector3(-2.5f, 0.0f, -2.0f)));
            Debug.Log("point light: " + Report(2, new Vector3(1.5f, 0.0f, 0.0f), new Vector3(-2.5f, 0.0f, -2.0f)));
            Application.Quit();
        }
    }
}
