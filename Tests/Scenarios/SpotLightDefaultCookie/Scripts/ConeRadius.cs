using ScenarioKit;
using TolvaEngine;

// Reads the captured frame back where the ground meets points along the spot light's cone
// radius, from below the light out past the cone's edge (one unit aside). Each point is the
// centre of its pixel (the camera shows 10 units over 240 pixels), half a pixel up and to the
// right of the named place.
public class ConeRadius : FrameReadBack
{
    const float kHalfPixel = 5f / 240f;

    static readonly float[] kAside = { 0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.25f };
    static readonly Vector3 kToPixelCentre = new Vector3(kHalfPixel, 0f, kHalfPixel);

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Camera eye = GetComponent<Camera>();
        for (int i = 0; i < kAside.Length; ++i)
        {
            Vector3 at = eye.WorldToScreenPoint(new Vector3(kAside[i], 0f, 0f) + kToPixelCentre);
            PixelLog.Log(kAside[i].ToString("0.00") + " aside", frame.GetPixel((int)at.x, (int)at.y));
        }
    }
}
