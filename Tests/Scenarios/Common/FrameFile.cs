using System.IO;
using TolvaEngine;

namespace ScenarioKit
{
// A frame captured as a PNG file in the persistent data folder, and read back as a texture.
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

    // The captured frame, logging "loaded <whether it decoded>".
    public static Texture2D Load(string path)
    {
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(path)));
        return frame;
    }
}
}
