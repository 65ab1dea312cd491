using System.Collections;
using System.IO;
using TolvaEngine;

// Reads the centre of each quadrant of the board back from a captured frame.
public class QuadrantProbe : MonoBehaviour
{
    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    IEnumerator Start()
    {
        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "board.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("captured " + frame.LoadImage(File.ReadAllBytes(path)) + " " + frame.width + "x" + frame.height);
        Debug.Log("bottom " + Describe(frame.GetPixel(136, 96)) + " / " + Describe(frame.GetPixel(184, 96)));
        Debug.Log("top " + Describe(frame.GetPixel(136, 144)) + " / " + Describe(frame.GetPixel(184, 144)));
        Application.Quit();
    }
}
