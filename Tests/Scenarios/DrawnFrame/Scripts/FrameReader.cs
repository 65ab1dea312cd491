using ScenarioKit;
using TolvaEngine;

// Reads back what the player drew: a screenshot of a frame, loaded into a texture, holds the
// colours the two cameras cleared their parts of the screen to.
public class FrameReader : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " at the screen's size " + (frame.width == Screen.width && frame.height == Screen.height));
        int w = frame.width, h = frame.height;
        PixelLog.Log("bottom left", frame.GetPixel(w / 4, h / 4));
        PixelLog.Log("top left", frame.GetPixel(w / 4, 3 * h / 4));
        PixelLog.Log("top right", frame.GetPixel(3 * w / 4, 3 * h / 4));
        Debug.Log("inset's corner " + PixelLog.Describe(frame.GetPixel(w / 2, h / 2)) + ", beside it " + PixelLog.Describe(frame.GetPixel(w / 2 - 1, h / 2 - 1)));
    }
}
