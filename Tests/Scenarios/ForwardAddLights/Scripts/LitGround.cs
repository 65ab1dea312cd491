using ScenarioKit;
using TolvaEngine;

// Reads the captured frame back where the ground meets chosen points: below the point light, two
// units aside and beyond its range; below the spot light, inside its cone off the axis, and
// outside the cone. Each point is the centre of its pixel (the camera shows 10 units over 240
// pixels), half a pixel up and to the right of the named place.
public class LitGround : FrameReadBack
{
    const float kHalfPixel = 5f / 240f;

    static readonly string[] kNames = {
        "below the point light", "point light 2 aside", "beyond the point light's range",
        "below the spot light", "spot light 0.5 aside", "outside the spot light's cone" };
    static readonly Vector3[] kPoints = {
        new Vector3(-3f, 0f, 0f), new Vector3(-3f, 0f, 2f), new Vector3(-3f, 0f, -4.5f),
        new Vector3(3f, 0f, 0f), new Vector3(3f, 0f, 0.5f), new Vector3(3f, 0f, 1.5f) };
    static readonly Vector3 kToPixelCentre = new Vector3(kHalfPixel, 0f, kHalfPixel);

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Camera eye = GetComponent<Camera>();
        for (int i = 0; i < kPoints.Length; ++i)
        {
            Vector3 at = eye.WorldToScreenPoint(kPoints[i] + kToPixelCentre);
            PixelLog.Log(kNames[i], frame.GetPixel((int)at.x, (int)at.y));
        }
    }
}
