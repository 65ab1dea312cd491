using ScenarioKit;
using TolvaEngine;

// Reads the second frame back where the crate and the ball are on screen.
public class FallbackCapture : FrameReadBack
{
    static void LogAt(Texture2D frame, Camera eye, string name)
    {
        Vector3 point = eye.WorldToScreenPoint(GameObject.Find(name).transform.position);
        PixelLog.Log(name, frame.GetPixel((int)point.x, (int)point.y));
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Camera eye = GetComponent<Camera>();
        Debug.Log("rendering path " + eye.renderingPath);
        LogAt(frame, eye, "Crate");
        LogAt(frame, eye, "Ball");
    }
}
