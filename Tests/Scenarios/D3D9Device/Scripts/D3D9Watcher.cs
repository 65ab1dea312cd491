using System.Collections;
using System.IO;
using TolvaEngine;

// Reports the Direct3D 9 device as a script sees it, asks for another resolution and, once the
// window has it, reads the presented frame back twice: through a texture's ReadPixels at the end
// of a frame and through a screenshot file decoded into a texture; then has the camera draw into a
// render texture and reads that back, and last goes full screen.
public class D3D9Watcher : MonoBehaviour
{
    static string Bytes(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    IEnumerator Start()
    {
        Debug.Log("device " + SystemInfo.graphicsDeviceName + " / " + SystemInfo.graphicsDeviceVendor + " / " + SystemInfo.graphicsDeviceVersion);
        Debug.Log("type " + SystemInfo.graphicsDeviceType + " ids " + SystemInfo.graphicsDeviceVendorID + " " + SystemInfo.graphicsDeviceID +
                  " memory " + SystemInfo.graphicsMemorySize);
        Debug.Log("start " + Screen.width + "x" + Screen.height);
        Screen.SetResolution(640, 480, false);
        yield return null;
        yield return null;
        Debug.Log("switched " + Screen.width + "x" + Screen.height + " full screen " + Screen.fullScreen);

        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(Screen.width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        Debug.Log("read " + read.width + "x" + read.height + " first " + Bytes(pixels[0]) + " centre "
                  + Bytes(pixels[240 * 640 + 320]) + " last " + Bytes(pixels[pixels.Length - 1]));

        string path = Path.Combine(Application.persistentDataPath, "present.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D shot = new Texture2D(2, 2);
        bool loaded = shot.LoadImage(File.ReadAllBytes(path));
        Color32[] shotPixels = shot.GetPixels32();
        Debug.Log("screenshot " + loaded + " " + shot.width + "x" + shot.height + " corner " + Bytes(shotPixels[0]));

        // The camera draws into a render texture, which is read back as the active one.
        Camera eye = GetComponent<Camera>();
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
        target.Release();

        Screen.SetResolution(800, 600, true);
        yield return null;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D full = new Texture2D(Screen.width, Screen.height, 5, false);
        full.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Debug.Log("full screen " + Screen.width + "x" + Screen.height + " " + Screen.fullScreen + " " + Bytes(full.GetPixels32()[0]));
        Application.Quit();
    }
}
