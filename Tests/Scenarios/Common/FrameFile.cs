using System.IO;
using TolvaEngine;

namespace ScenarioKit
{
// A frame captured as a PNG file in the persistent data folder, and read back into a texture.
public static class FrameFile
{
    // Asks for this frame as fileName, in place of any file of that name; the path it is written to.
    public static string Capture(string fileName)
    {
        string path = Path.Combine(Application.persistentDataPath, fileName);
        File.Delete(path);
        Application.CaptureScreenshot(path);
        return path;
    }

    // Whether the captured file at path decoded into frame.
    public static bool Load(string path, Texture2D frame)
    {
        return frame.LoadImage(File.ReadAllBytes(path));
    }
}
}
