using ScenarioKit;
using TolvaEngine;

// Reads a later frame back at the quad in the middle, at a corner and inside the deferred
// camera's corner viewport.
public class CompositingCheck : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        PixelLog.Log("centre", frame.GetPixel(frame.width / 2, frame.height / 2));
        PixelLog.Log("corner", frame.GetPixel(2, 2));
        PixelLog.Log("deferred corner", frame.GetPixel(frame.width - 4, frame.height - 4));
    }
}
