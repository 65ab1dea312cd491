using ScenarioKit;
using TolvaEngine;

// Asks the camera for its depth texture and shows it through an image filter whose material reads
// "_CameraDepthTexture" as grey; a later frame is captured and read back in the middle, on the
// quad, and at a corner, on the cleared background.
public class DepthView : FrameReadBack
{
    protected override string FileName { get { return "depth.png"; } }

    public Material view;

    void Start()
    {
        GetComponent<Camera>().depthTextureMode = 1;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, view, 0);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Debug.Log("middle " + frame.GetPixel(frame.width / 2, frame.height / 2).r.ToString("0.00"));
        Debug.Log("corner " + frame.GetPixel(2, 2).r.ToString("0.00"));
    }
}
