using System.Collections;
using System.IO;
using TolvaEngine;

// Reads the centres of the two boards back from a captured frame.
public class ProgramProbe : MonoBehaviour
{
    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    IEnumerator Start()
    {
        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "boards.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("captured " + frame.LoadImage(File.ReadAllBytes(path)) + " " + frame.width + "x" + frame.height);
        Debug.Log("ES 2.0 program " + Describe(frame.GetPixel(88, 120)));
        Debug.Log("ES 3.0 program " + Describe(frame.GetPixel(232, 120)));
        Debug.Log("between " + Describe(frame.GetPixel(160, 120)));
        Application.Quit();
    }
}
