using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Asks the light pre-pass camera for its depth texture, and names the loop's base-pass depth
// (built-in type 6, which the enumeration leaves unnamed) "_BasePassDepth" with a command buffer
// after the final pass; a later frame is captured and read back below the depth probe (on the lit
// surface, on the forward quad, on the background) and on the probe in front of each of them,
// where it shows the depth texture in red and the base-pass depth in green.
public class PrePassDepthProbe : FrameReadBack
{
    const BuiltinRenderTextureType kBasePassDepth = (BuiltinRenderTextureType)6;

    protected override string FileName { get { return "probe.png"; } }

    void Start()
    {
        Camera eye = GetComponent<Camera>();
        eye.depthTextureMode = 1;
        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "Name the base-pass depth";
        buffer.SetGlobalTexture("_BasePassDepth", kBasePassDepth);
        eye.AddCommandBuffer(CameraEvent.AfterFinalPass, buffer);
    }

    static string Colour(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static string At(Texture2D frame, Camera eye, string name)
    {
        Vector3 point = eye.WorldToScreenPoint(GameObject.Find(name).transform.position);
        return name + " " + Colour(frame.GetPixel((int)point.x, (int)point.y));
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        Camera eye = GetComponent<Camera>();
        Debug.Log(At(frame, eye, "LitLow"));
        Debug.Log(At(frame, eye, "LitHigh"));
        Debug.Log(At(frame, eye, "ForwardLow"));
        Debug.Log(At(frame, eye, "ForwardHigh"));
        Debug.Log("background low " + Colour(frame.GetPixel(2, 2)));
        Debug.Log("background high " + Colour(frame.GetPixel(2, frame.height - 3)));
    }
}
