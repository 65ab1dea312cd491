using ScenarioKit;
using TolvaEngine;

// Records the calls around the camera's first rendered frame, then reads back a screenshot of a
// later one at the screen's centre, where the quad lies.
public class FrameOrder : FrameReadBack
{
    static string s_Order = "";
    static bool s_Recording = true;

    public static void Record(string call)
    {
        if (s_Recording)
            s_Order += (s_Order.Length == 0 ? "" : ", ") + call;
    }

    void OnEnable()
    {
        Camera.onPreCull += c => Record("cull " + c.name);
        Camera.onPreRender += c => Record("render " + c.name);
        Camera.onPostRender += c => Record("done " + c.name);
    }

    void OnRenderObject() { Record("render object"); }

    protected override void BeforeCapture()
    {
        s_Recording = false;
        Debug.Log("first frame: " + s_Order);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Debug.Log("centre " + PixelLog.Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
        Debug.Log("corner " + PixelLog.Describe(frame.GetPixel(2, 2)));
    }
}
