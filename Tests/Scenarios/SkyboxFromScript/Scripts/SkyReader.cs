using ScenarioKit;
using TolvaEngine;

// Reads back what the player drew: a screenshot of a frame, loaded into a texture, holds the
// skies the two cameras cleared to.
public class SkyReader : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        int w = frame.width, h = frame.height;
        Debug.Log("scene sky " + PixelLog.Describe(frame.GetPixel(w / 4, h / 4)) + ", " + PixelLog.Describe(frame.GetPixel(w / 4, 3 * h / 4))
                  + ", " + PixelLog.Describe(frame.GetPixel(3 * w / 4, h / 8)));
        Debug.Log("own sky " + PixelLog.Describe(frame.GetPixel(3 * w / 4, 3 * h / 4)) + ", " + PixelLog.Describe(frame.GetPixel(w - 2, h - 2)));
    }
}
