using ScenarioKit;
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
    string[] m_Paths = new string[3];

    string Report(int shot, Vector3 shadowed, Vector3 open)
    {
        Texture2D frame = new Texture2D(2, 2);
        FrameFile.Load(m_Paths[shot], frame);
        Camera eye = GetComponent<Camera>();
        return "shadowed ground " + PixelLog.Describe(PixelLog.At(frame, eye, shadowed)) +
               ", open ground " + PixelLog.Describe(PixelLog.At(frame, eye, open));
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            m_Paths[0] = FrameFile.Capture("deferred0.png");
        else if (m_Frame == 3)
        {
            sun.enabled = false;
            lamp.enabled = true;
        }
        else if (m_Frame == 5)
            m_Paths[1] = FrameFile.Capture("deferred1.png");
        else if (m_Frame == 6)
        {
            lamp.enabled = false;
            bulb.enabled = true;
        }
        else if (m_Frame == 8)
            m_Paths[2] = FrameFile.Capture("deferred2.png");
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
