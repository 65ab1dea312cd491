using ScenarioKit;
using TolvaEngine;

// Reads, at the middle of the card the spot light shines on, what its shader read back from the
// spot's shadow map (red, green, blue: each comparison passed or not).
public class MapDepthShots : FrameReadBack
{
    protected override string FileName { get { return "map-depth.png"; } }

    static string Passed(float channel) { return channel > 0.5f ? "yes" : "no"; }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Color c = PixelLog.At(frame, GetComponent<Camera>(), new Vector3(0.0f, 0.0f, 12.0f));
        Debug.Log("map middle at least 0.9373: " + Passed(c.r) + ", at least 0.9377: " + Passed(c.g) +
                  "; map corner at least 0.9999: " + Passed(c.b));
    }
}
