using System.Collections;
using System.IO;
using TolvaEngine;

// Reads the four quadrants of both boards back from a captured frame, then halves the texture
// quality (the master texture limit skips the top mip level) and reads them again.
public class QualityReload : MonoBehaviour
{
    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static IEnumerator Capture(string when)
    {
        string path = Path.Combine(Application.persistentDataPath, when + ".png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(path));
        foreach (int left in new int[] { 40, 184 })
        {
            string board = when + (left == 40 ? " small" : " large");
            Debug.Log(board + " bottom " + Describe(frame.GetPixel(left + 24, 96)) + " / " + Describe(frame.GetPixel(left + 72, 96)));
            Debug.Log(board + " top " + Describe(frame.GetPixel(left + 24, 144)) + " / " + Describe(frame.GetPixel(left + 72, 144)));
        }
    }

    IEnumerator Start()
    {
        yield return null;
        yield return StartCoroutine(Capture("full"));
        QualitySettings.masterTextureLimit = 1;
        Debug.Log("limit " + QualitySettings.masterTextureLimit);
        yield return null;
        yield return StartCoroutine(Capture("half"));
        QualitySettings.masterTextureLimit = 0;
        yield return null;
        yield return StartCoroutine(Capture("full again"));
        Application.Quit();
    }
}
