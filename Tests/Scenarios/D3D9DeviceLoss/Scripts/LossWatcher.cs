using System.Collections;
using TolvaEngine;

// Runs frames past the one whose present loses the device, then reads the presented frame back
// and checks that a texture uploaded before the loss still has its native texture (textures live
// in the managed pool, which a lost device keeps).
public class LossWatcher : MonoBehaviour
{
    static string Bytes(Color32 c)
    {
        return c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    IEnumerator Start()
    {
        Texture2D before = new Texture2D(2, 2, 4, false);
        before.SetPixels32(new Color32[] { new Color32(10, 20, 30, 255), new Color32(40, 50, 60, 255),
                                           new Color32(70, 80, 90, 255), new Color32(100, 110, 120, 255) });
        before.Apply();
        // A render texture the camera draws into is alive when the device is lost: the device lets
        // it go before the reset, which then succeeds.
        Camera eye = GetComponent<Camera>();
        RenderTexture target = new RenderTexture(16, 16, 24);
        eye.targetTexture = target;
        for (int frame = 0; frame < 8; ++frame)
            yield return null;
        eye.targetTexture = null;
        target.Release();
        Debug.Log("frames went on: " + Time.frameCount + " texture " + (before.GetNativeTexturePtr() != System.IntPtr.Zero));
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(Screen.width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        Debug.Log("read after the loss " + Bytes(pixels[0]) + " last " + Bytes(pixels[pixels.Length - 1]));
        Application.Quit();
    }
}
