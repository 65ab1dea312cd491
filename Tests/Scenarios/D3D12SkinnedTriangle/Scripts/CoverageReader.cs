using System.Collections;
using System.Text;
using TolvaEngine;

// Has the camera draw into a 64 x 64 render texture, reads it back and logs, for each row from the top, how many pixels from the left
// are white with the rest of the row black ("?" for a row that is not such a run), and the count
// of white pixels.
public class CoverageReader : MonoBehaviour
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
        StringBuilder rows = new StringBuilder("runs");
        int covered = 0;
        for (int y = height - 1; y >= 0; --y)
        {
            int run = 0;
            bool ordered = true;
            for (int x = 0; x < width; ++x)
            {
                Color32 c = pixels[y * width + x];
                bool white = c.r == 255 && c.g == 255 && c.b == 255;
                bool black = c.r == 0 && c.g == 0 && c.b == 0;
                if (white)
                {
                    ++covered;
                    ordered &= run == x;
                    ++run;
                }
                else
                    ordered &= black;
            }
            rows.Append(ordered ? " " + run : " ?");
        }
        Debug.Log(rows.ToString());
        Debug.Log("covered " + covered);
        Application.Quit();
    }
}
