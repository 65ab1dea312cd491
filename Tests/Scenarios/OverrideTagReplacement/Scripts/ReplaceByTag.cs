using ScenarioKit;
using TolvaEngine;

// Two grey cubes whose shader is tagged "Opaque"; the left one's material overrides the tag to
// "Transparent". The camera renders with a replacement shader chosen by "RenderType": each cube
// takes the replacement's sub-shader whose tag value equals its material's value of the tag.
public class ReplaceByTag : FrameReadBack
{
    protected override string FileName { get { return "replaced.png"; } }

    public Material overridden;
    public Material replacer;

    void Start()
    {
        overridden.SetOverrideTag("RenderType", "Transparent");
        GetComponent<Camera>().SetReplacementShader(replacer.shader, "RenderType");
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Camera camera = GetComponent<Camera>();
        Vector3 left = camera.WorldToScreenPoint(new Vector3(-1f, 0f, -0.5f));
        Vector3 right = camera.WorldToScreenPoint(new Vector3(1f, 0f, -0.5f));
        Debug.Log("overridden to Transparent " + PixelLog.Describe(frame.GetPixel((int)left.x, (int)left.y)));
        Debug.Log("tagged Opaque " + PixelLog.Describe(frame.GetPixel((int)right.x, (int)right.y)));
    }
}
