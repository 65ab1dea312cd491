using System.Collections;
using System.IO;
using TolvaEngine;

// Reads the frame the camera cleared back through a texture's ReadPixels and through a screenshot
// file, has the camera clear a render texture and reads that back, then asks for a smaller window
// and reads the whole of the new back buffer.
public class D3D12Watcher : MonoBehaviour
{
    static string Bytes(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    static string ReadFrame()
    {
        Texture2D read = new Texture2D(Screen.width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        return read.width + "x" + read.height + " first " + Bytes(pixels[0]) + " centre "
               + Bytes(pixels[(Screen.height / 2) * Screen.width + Screen.width / 2]) + " last " + Bytes(pixels[pixels.Length - 1]);
    }

    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        Debug.Log("start " + Screen.width + "x" + Screen.height);
        yield return null;
        yield return new WaitForEndOfFrame();
        Debug.Log("read " + ReadFrame());

        string path = Path.Combine(Application.persistentDataPath, "present.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D shot = new Texture2D(2, 2);
        bool loaded = shot.LoadImage(File.ReadAllBytes(path));
        Color32[] shotPixels = shot.GetPixels32();
        Debug.Log("screenshot " + loaded + " " + shot.width + "x" + shot.height + " first " + Bytes(shotPixels[0]) + " last "
                  + Bytes(shotPixels[shotPixels.Length - 1]));

        // The camera draws into a render texture with a depth buffer, which is read back as the
        // active one.
        Camera eye = GetComponent<Camera>();
        Color background = eye.backgroundColor;
        eye.backgroundColor = new Color(0.8f, 0.6f, 0.4f, 1.0f);
        RenderTexture target = new RenderTexture(32, 16, 24);
        eye.targetTexture = target;
        yield return null;
        yield return new WaitForEndOfFrame();
        RenderTexture.active = target;
        Texture2D fromTarget = new Texture2D(32, 16, 5, false);
        fromTarget.ReadPixels(new Rect(0, 0, 32, 16), 0, 0);
        RenderTexture.active = null;
        Color32[] targetPixels = fromTarget.GetPixels32();
        Debug.Log("render texture " + target.IsCreated() + " first " + Bytes(targetPixels[0]) + " last " + Bytes(targetPixels[targetPixels.Length - 1]));
        eye.targetTexture = null;
        eye.backgroundColor = background;
        target.Release();

        Screen.SetResolution(128, 96, false);
        yield return null;
        yield return null;
        yield return new WaitForEndOfFrame();
        Debug.Log("switched " + Screen.width + "x" + Screen.height + " read " + ReadFrame());
        Application.Quit();
    }
}
