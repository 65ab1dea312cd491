using ScenarioKit;
using TolvaEngine;

// Captures the crate's shadow with hard shadows, then with soft ones, and measures in each the
// ramp across the shadow's far edge on the ground (the line z = 0, along x): the ground's
// brightness, taken at the centre of each pixel the line crosses, as a fraction of the way from
// the shadow's 0.16 to the open ground's 0.6125, fitted with a straight line over its middle
// part; the width is where the fitted line runs from 0 to 1, in world units along x.
public class PenumbraShots : MonoBehaviour
{
    public Light sun;
    int m_Frame;
    string[] m_Paths = new string[2];

    Texture2D Load(int shot)
    {
        Texture2D frame = new Texture2D(2, 2);
        FrameFile.Load(m_Paths[shot], frame);
        return frame;
    }

    float RampWidth(Texture2D frame)
    {
        const float shadowed = 0.16f, open = 0.6125f;
        Camera eye = GetComponent<Camera>();
        // The line is parallel to the screen's rows: screen x is linear in world x along it.
        const float x0 = 2.0f, x1 = 5.6f;
        Vector3 p0 = eye.WorldToScreenPoint(new Vector3(x0, 0.0f, 0.0f));
        Vector3 p1 = eye.WorldToScreenPoint(new Vector3(x1, 0.0f, 0.0f));
        int row = (int)p0.y;
        float n = 0, sx = 0, ss = 0, sxx = 0, sxs = 0;
        for (int column = (int)p0.x; column <= (int)p1.x; ++column)
        {
            float x = x0 + (column + 0.5f - p0.x) / (p1.x - p0.x) * (x1 - x0);
            float s = (frame.GetPixel(column, row).r - shadowed) / (open - shadowed);
            if (s < 0.15f || s > 0.85f)
                continue;
            n += 1; sx += x; ss += s; sxx += x * x; sxs += x * s;
        }
        float slope = (n * sxs - sx * ss) / (n * sxx - sx * sx);
        return 1.0f / slope;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            m_Paths[0] = FrameFile.Capture("penumbra0.png");
        else if (m_Frame == 3)
            sun.shadows = LightShadows.Soft;
        else if (m_Frame == 5)
            m_Paths[1] = FrameFile.Capture("penumbra1.png");
        else if (m_Frame == 7)
        {
            Camera eye = GetComponent<Camera>();
            Texture2D hard = Load(0), soft = Load(1);
            foreach (Texture2D frame in new Texture2D[] { hard, soft })
                Debug.Log((frame == hard ? "hard" : "soft") + ": in the shadow " + PixelLog.Describe(PixelLog.At(frame, eye, new Vector3(1.5f, 0.0f, 0.0f))) +
                          ", in the open " + PixelLog.Describe(PixelLog.At(frame, eye, new Vector3(5.6f, 0.0f, 0.0f))));
            float hardWidth = RampWidth(hard), softWidth = RampWidth(soft);
            Debug.Log("penumbra widths: hard " + hardWidth.ToString("0.00") + ", soft " + softWidth.ToString("0.00"));
            Debug.Log("soft to hard " + (softWidth / hardWidth).ToString("0.0"));
            Application.Quit();
        }
    }
}
