using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Draws a painted quad behind the crate and the ball from a command buffer run after the deferred
// final pass, captures the second frame, and reads it back where the quad's centre is on screen.
public class PaintAfterFinalPass : FrameReadBack
{
    protected override string FileName { get { return "painted.png"; } }

    public Mesh quad;
    public Material paint;

    static readonly Vector3 kQuadCentre = new Vector3(0f, 0.8f, 0.8f);

    void Start()
    {
        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "Paint";
        buffer.DrawMesh(quad, Matrix4x4.TRS(kQuadCentre, Quaternion.identity, new Vector3(3.2f, 1.2f, 1f)), paint);
        GetComponent<Camera>().AddCommandBuffer(CameraEvent.AfterFinalPass, buffer);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Vector3 point = GetComponent<Camera>().WorldToScreenPoint(kQuadCentre);
        Debug.Log("quad centre " + PixelLog.Describe(frame.GetPixel((int)point.x, (int)point.y)));
    }
}
