using System.Collections;
using System.IO;
using TolvaEngine;

// A stereo camera draws each frame twice, left eye first: each eye clears to a colour of its own
// (set as it begins) and reads back its own target right after it drew. The screenshot, taken of
// the presented frame, is the left eye's.
public class StereoEyes : MonoBehaviour
{
    static readonly Color kLeft = new Color(0.2f, 0.4f, 0.6f, 1f);
    static readonly Color kRight = new Color(0.8f, 0.6f, 0f, 1f);

    int m_Renders;
    bool m_Reading;
    int m_Reads;

    static string Bytes(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    IEnumerator Start()
    {
        Camera eyes = GetComponent<Camera>();
        Debug.Log("screen " + Screen.width + "x" + Screen.height + " camera stereo " + eyes.stereoEnabled);
        Camera.onPreRender += c => c.backgroundColor = m_Renders % 2 == 0 ? kLeft : kRight;
        Camera.onPostRender += AfterEye;
        yield return null;
        yield return null;
        m_Reading = true;
        yield return null;
        yield return null;
        Debug.Log("eyes read " + m_Reads);

        string path = Path.Combine(Application.persistentDataPath, "stereo.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D shot = new Texture2D(2, 2);
        bool loaded = shot.LoadImage(File.ReadAllBytes(path));
        Debug.Log("screenshot " + loaded + " " + shot.width + "x" + shot.height + " centre " + Bytes(shot.GetPixels32()[shot.width * shot.height / 2 + shot.width / 2]));
        Application.Quit();
    }

    void AfterEye(Camera camera)
    {
        int eye = m_Renders % 2;
        ++m_Renders;
        if (!m_Reading || m_Reads >= 2)
            return;
        Texture2D read = new Texture2D(Screen.width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        Debug.Log("eye " + eye + " first " + Bytes(pixels[0]) + " last " + Bytes(pixels[pixels.Length - 1]));
        ++m_Reads;
    }
}
