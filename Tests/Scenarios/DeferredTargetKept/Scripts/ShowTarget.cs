using ScenarioKit;
using TolvaEngine;

// Shows the texture both other cameras drew into, captures a frame and reads it back at the
// quad in the middle and at a corner.
public class ShowTarget : FrameReadBack
{
    protected override string FileName { get { return "target.png"; } }

    public RenderTexture target;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(target, destination);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        Debug.Log("centre " + PixelLog.Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
        Debug.Log("corner " + PixelLog.Describe(frame.GetPixel(2, 2)));
    }
}
