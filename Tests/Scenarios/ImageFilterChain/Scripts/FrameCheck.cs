using ScenarioKit;
using TolvaEngine;

// Records the filters' calls of the first frame, captures a later frame and reads it back at the
// quad in the middle and at a corner.
public class FrameCheck : FrameReadBack
{
    protected override string FileName { get { return "chain.png"; } }

    static string s_Calls = "";
    static bool s_Recording = true;

    public static void Record(string call)
    {
        if (s_Recording)
            s_Calls += (s_Calls.Length == 0 ? "" : ", ") + call;
    }

    public static string Describe(RenderTexture texture)
    {
        return texture == null ? "screen" : texture.name + " " + texture.width + "x" + texture.height;
    }

    protected override void BeforeCapture()
    {
        s_Recording = false;
        Debug.Log("filters: " + s_Calls);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Debug.Log("centre " + PixelLog.Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
        Debug.Log("corner " + PixelLog.Describe(frame.GetPixel(2, 2)));
    }
}
