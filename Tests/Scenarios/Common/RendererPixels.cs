using TolvaEngine;

namespace ScenarioKit
{
// On the camera's object: logs the colour of the read-back frame at the centre of each renderer
// named in "renderers" (names apart by spaces) and of the background in a corner.
public class RendererPixels : FrameReadBack
{
    public string renderers = "";

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Camera eye = GetComponent<Camera>();
        foreach (string name in renderers.Split(' '))
            PixelLog.LogRenderer(frame, eye, name);
        PixelLog.Log("corner", frame.GetPixel(2, 2));
    }
}
}
