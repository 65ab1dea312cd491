using ScenarioKit;
using TolvaEngine;

// Reads the captured frame back where the ground meets chosen points: below each light, 1.5 units
// aside of the green one, and midway between them. Each point is the centre of its pixel (the
// camera shows 10 units over 240 pixels), half a pixel up and to the right of the named place.
public class VertexLitGround : FrameReadBack
{
    const float kHalfPixel = 5f / 240f;

    static readonly string[] kNames = { "below the green light", "green light 1.5 aside", "below the blue light", "midway" };
    static readonly Vector3[] kPoints = {
        new Vector3(-3f, 0f, 0f), new Vector3(-3f, 0f, 1.5f), new Vector3(3f, 0f, 0f), new Vector3(0f, 0f, 0f) };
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
