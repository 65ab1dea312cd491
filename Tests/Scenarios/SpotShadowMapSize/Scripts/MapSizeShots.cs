using ScenarioKit;
using TolvaEngine;

// Reads, at the middle of the card the spot light shines on, the size of the spot's shadow map
// its shader shows (red and green: log2 of the width and height / 16).
public class MapSizeShots : FrameReadBack
{
    protected override string FileName { get { return "map-size.png"; } }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Color c = PixelLog.At(frame, GetComponent<Camera>(), new Vector3(0.0f, 0.0f, 13.0f));
        int width = 1 << Mathf.RoundToInt(c.r * 16.0f), height = 1 << Mathf.RoundToInt(c.g * 16.0f);
        Debug.Log("spot shadow map " + (c.b > 0.5f ? "none" : width + " x " + height));
    }
}
