using ScenarioKit;
using TolvaEngine;

// Writes the second frame the player drew as a PNG into the work folder's preferences and logs
// the colours of a few of its pixels, each where one kind of surface shows.
public class GrabFrameWriter : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        PixelLog.Log("background", frame.GetPixel(160, 210));
        PixelLog.Log("grab over background", frame.GetPixel(50, 165));
        PixelLog.Log("grab over band", frame.GetPixel(50, 130));
        PixelLog.Log("grab over grab", frame.GetPixel(90, 120));
        PixelLog.Log("named grab over named grab", frame.GetPixel(230, 120));
        PixelLog.Log("named grab over background", frame.GetPixel(270, 75));
        PixelLog.Log("untextured", frame.GetPixel(160, 30));
    }
}
