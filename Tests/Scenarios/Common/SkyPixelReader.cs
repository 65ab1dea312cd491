using System.Collections;
using TolvaEngine;

// Reads back the frame both cameras cleared to their sky and logs, for the main
// camera's screen outside the inset and for the inset (the top-right quarter of the 320 x 240
// screen), the colour of its centre pixel and how many of its pixels have it.
public class SkyPixelReader : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        int width = Screen.width, height = Screen.height;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        Color32 forward = pixels[(height / 4) * width + width / 4], up = pixels[(3 * height / 4) * width + 3 * width / 4];
        int sameForward = 0, sameUp = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                Color32 c = pixels[y * width + x];
                bool inset = x >= width / 2 && y >= height / 2;
                Color32 wanted = inset ? up : forward;
                if (c.r == wanted.r && c.g == wanted.g && c.b == wanted.b && c.a == wanted.a)
                {
                    if (inset)
                        ++sameUp;
                    else
                        ++sameForward;
                }
            }
        Debug.Log("looking forward " + forward.r + " " + forward.g + " " + forward.b + " " + forward.a + " on " + sameForward + " of " + (width * height * 3 / 4));
        Debug.Log("looking up " + up.r + " " + up.g + " " + up.b + " " + up.a + " on " + sameUp + " of " + (width * height / 4));
        Application.Quit();
    }
}
