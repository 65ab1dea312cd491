using System.Collections;
using TolvaEngine;

// Has the camera, whose GUI layer draws the GUI texture over its whole view, draw into a 64 x 64
// render texture; reads the render texture back and logs, for each 32 x 32 quarter (rows counted
// from the bottom), the colour of its centre pixel and how many of its pixels have that colour.
public class GUITargetReader : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        const int width = 64, height = 64;
        RenderTexture target = new RenderTexture(width, height, 24);
        GetComponent<Camera>().targetTexture = target;
        yield return null;
        yield return new WaitForEndOfFrame();
        RenderTexture.active = target;
        Texture2D read = new Texture2D(width, height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = read.GetPixels32();
        string[] names = { "bottom left", "bottom right", "top left", "top right" };
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            int left = (quarter % 2) * 32, bottom = (quarter / 2) * 32;
            Color32 centre = pixels[(bottom + 16) * width + left + 16];
            int same = 0;
            for (int y = bottom; y < bottom + 32; ++y)
                for (int x = left; x < left + 32; ++x)
                {
                    Color32 c = pixels[y * width + x];
                    if (c.r == centre.r && c.g == centre.g && c.b == centre.b && c.a == centre.a)
                        ++same;
                }
            Debug.Log(names[quarter] + " " + centre.r + " " + centre.g + " " + centre.b + " " + centre.a + " on " + same + " of 1024");
        }
        Application.Quit();
    }
}
