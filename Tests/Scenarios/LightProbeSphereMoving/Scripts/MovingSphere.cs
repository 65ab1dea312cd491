using ScenarioKit;
using TolvaEngine;

// On the camera's object: moves the sphere through the probe grid, stopping at three places; at
// each the frame is captured and the sphere's colour logged. The last frame is kept for the
// golden image.
public class MovingSphere : MonoBehaviour
{
    public Transform sphere;
    static readonly Vector3[] kStops = { new Vector3(-1.5f, -0.5f, 5.0f), new Vector3(0.2f, 0.3f, 4.6f), new Vector3(1.5f, 0.5f, 5.5f) };
    int m_Frame;
    int m_Stop;
    string m_Path;

    void Update()
    {
        ++m_Frame;
        // Each stop takes four frames: move, capture, wait for the file, read.
        int step = m_Frame % 4;
        if (step == 1)
            sphere.position = kStops[m_Stop];
        else if (step == 2)
            m_Path = FrameFile.Capture("stop" + m_Stop + ".png");
        else if (step == 0)
        {
            Texture2D frame = new Texture2D(2, 2);
            FrameFile.Load(m_Path, frame);
            Vector3 at = GetComponent<Camera>().WorldToScreenPoint(sphere.position);
            PixelLog.Log("stop " + m_Stop + " " + sphere.position, frame.GetPixel((int)at.x, (int)at.y));
            if (++m_Stop == kStops.Length)
                Application.Quit();
        }
    }
}
