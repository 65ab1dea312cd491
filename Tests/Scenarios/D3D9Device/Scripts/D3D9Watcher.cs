using System.Collections;
using System.IO;
using TolvaEngine;

// Reports the Direct3D 9 device as a script sees it, asks for another resolution and, once the
// window has it, reads the presented frame back twice: through a texture's ReadPixels at the end
// of a frame and through a screenshot file decoded into a texture.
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
        Application.Quit();
    }
}
