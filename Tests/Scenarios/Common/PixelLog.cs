using TolvaEngine;

namespace ScenarioKit
{
// Pixels read back from a frame, logged as "<name> <r> <g> <b>", each channel with two decimals.
public static class PixelLog
{
    public static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    public static void Log(string name, Color c)
    {
        Debug.Log(name + " " + Describe(c));
    }

    // The pixel of the frame where the camera sees the world point.
    public static Color At(Texture2D frame, Camera eye, Vector3 world)
    {
        Vector3 at = eye.WorldToScreenPoint(world);
        return frame.GetPixel((int)at.x, (int)at.y);
    }

    // The pixel at the centre of the named object's renderer on the camera's screen.
    public static void LogRenderer(Texture2D frame, Camera eye, string name)
    {
        Vector3 at = eye.WorldToScreenPoint(GameObject.Find(name).GetComponent<Renderer>().bounds.m_Center);
        Log(name, frame.GetPixel((int)at.x, (int)at.y));
    }
}
}
