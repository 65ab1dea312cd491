using ScenarioKit;
using TolvaEngine;

// Reads back what the player drew: the sky of the whole-screen camera (its lower left quarter)
// and the sky of the inset (the top right quarter), each at a quarter's centre and near a corner.
public class SkyReader : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        int w = frame.width, h = frame.height;
        Debug.Log("sphere sky " + PixelLog.Describe(frame.GetPixel(w / 4, h / 4)) + ", " + PixelLog.Describe(frame.GetPixel(2, 2)));
        Debug.Log("box sky " + PixelLog.Describe(frame.GetPixel(3 * w / 4, 3 * h / 4)));
    }
}
