using ScenarioKit;
using TolvaEngine;

// The camera clears to the scene's skybox; the captured frame is read back at its centre.
public class SkyCentre : FrameReadBack
{
    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        PixelLog.Log("sky", frame.GetPixel(frame.width / 2, frame.height / 2));
    }
}
