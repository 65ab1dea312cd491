using System.Collections;
using System.IO;
using TolvaEngine;

// Captures the frame and reads back the centre of each of the three quads and a background
// pixel.
public class MatrixProbe : MonoBehaviour
{
    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    IEnumerator Start()
    {
        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "matrices.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("captured " + frame.LoadImage(File.ReadAllBytes(path)) + " " + frame.width + "x" + frame.height);
        Debug.Log("by mvp " + Describe(frame.GetPixel(90, 120)));
        Debug.Log("by view-projection " + Describe(frame.GetPixel(160, 120)));
        Debug.Log("by projection and view " + Describe(frame.GetPixel(229, 120)));
        Debug.Log("between " + Describe(frame.GetPixel(125, 120)));
        Debug.Log("above " + Describe(frame.GetPixel(160, 200)));
        Application.Quit();
    }
}
