using ScenarioKit;
using TolvaEngine;

// Shows the texture the other camera drew with four samples a pixel, captures a frame and reads
// it back along the row through the middle: the quad's tilted edges cross it, and where a pixel
// was only partly covered its samples resolve to a colour between the quad's and the background's.
public class ShowResolved : FrameReadBack
{
    protected override string FileName { get { return "msaa.png"; } }

    public RenderTexture target;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(target, destination);
    }

    protected override void BeforeCapture()
    {
        Debug.Log("target " + target.width + "x" + target.height + " samples " + target.antiAliasing + " created " + target.IsCreated());
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        int y = frame.height / 2;
        Debug.Log("centre " + PixelLog.Describe(frame.GetPixel(frame.width / 2, y)));
        Debug.Log("corner " + PixelLog.Describe(frame.GetPixel(2, 2)));
        int blended = 0;
        for (int x = 0; x < frame.width; ++x)
        {
            Color c = frame.GetPixel(x, y);
            // Between the background's red (0.2) and the quad's (1.0), strictly.
            if (c.r > 0.25f && c.r < 0.95f)
                ++blended;
        }
        Debug.Log("edge pixels blended " + (blended >= 2));
    }
}
