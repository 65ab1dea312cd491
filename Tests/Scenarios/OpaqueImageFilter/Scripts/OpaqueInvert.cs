using ScenarioKit;
using TolvaEngine;

// An after-opaque filter that inverts what the camera drew before its transparent objects; a
// later frame is captured and read back on the opaque quad, where the transparent quad behind
// it is hidden, on the transparent quad alone, and on the background.
public class OpaqueInvert : FrameReadBack
{
    protected override string FileName { get { return "opaque.png"; } }

    public Material material;

    [ImageEffectOpaque]
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, material);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        int y = frame.height / 2;
        Debug.Log("opaque " + PixelLog.Describe(frame.GetPixel(frame.width / 2, y)));
        Debug.Log("hidden " + PixelLog.Describe(frame.GetPixel(frame.width * 565 / 1000, y)));
        Debug.Log("transparent " + PixelLog.Describe(frame.GetPixel(frame.width * 643 / 1000, y)));
        Debug.Log("background " + PixelLog.Describe(frame.GetPixel(2, 2)));
    }
}
