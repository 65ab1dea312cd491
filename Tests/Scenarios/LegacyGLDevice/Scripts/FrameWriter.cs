using ScenarioKit;
using TolvaEngine;

// Writes the second frame the player drew as a PNG into the work folder's user data, and reads a
// few of its pixels back.
public class FrameWriter : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("device " + SystemInfo.graphicsDeviceType + " " + SystemInfo.graphicsDeviceVersion);
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        int w = frame.width, h = frame.height;
        PixelLog.Log("inset", frame.GetPixel(3 * w / 4, 3 * h / 4));
        Debug.Log("written " + CapturedPath);
    }
}
