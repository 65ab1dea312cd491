using ScenarioKit;
using TolvaEngine;

// Captures a frame and reads, at the middle of the card the spot light shines on, the size of the
// spot's shadow map its shader shows (red and green: log2 of the width and height / 16).
public class MapSizeShots : MonoBehaviour
{
    int m_Frame;
    string m_Path;

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            m_Path = FrameFile.Capture("map-size.png");
        else if (m_Frame == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            FrameFile.Load(m_Path, frame);
            Color c = PixelLog.At(frame, GetComponent<Camera>(), new Vector3(0.0f, 0.0f, 13.0f));
            int width = 1 << Mathf.RoundToInt(c.r * 16.0f), height = 1 << Mathf.RoundToInt(c.g * 16.0f);
            Debug.Log("spot shadow map " + (c.b > 0.5f ? "none" : width + " x " + height));
            Application.Quit();
        }
    }
}
