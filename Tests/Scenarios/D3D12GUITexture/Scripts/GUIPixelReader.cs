using System.Collections;
using TolvaEngine;

// Reads back the frame whose camera's GUI layer drew the full-screen GUI texture and logs, for each
// 160 x 120 quarter of the 320 x 240 screen (rows counted from the bottom), the colour of its
// centre pixel and how many of its pixels have that colour.
public class GUIPixelReader : MonoBehaviour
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
        string[] names = { "bottom left", "bottom right", "top left", "top right" };
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            int left = (quarter % 2) * width / 2, bottom = (quarter / 2) * height / 2;
            Color32 centre = pixels[(bottom + height / 4) * width + left + width / 4];
            int same = 0;
            for (int y = bottom; y < bottom + height / 2; ++y)
                for (int x = left; x < left + width / 2; ++x)
                {
                    Color32 c = pixels[y * width + x];
                    if (c.r == centre.r && c.g == centre.g && c.b == centre.b && c.a == centre.a)
                        ++same;
                }
            Debug.Log(names[quarter] + " " + centre.r + " " + centre.g + " " + centre.b + " " + centre.a + " on " + same + " of " + (width / 2) * (height / 2));
        }
        Application.Quit();
    }
}
