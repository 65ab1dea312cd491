using System.Collections;
using TolvaEngine;

// Copies a 2 x 2 point-sampled texture into a 64 x 64 render texture with Graphics.Blit and no
// material, reads the render texture back and logs, for each 32 x 32 quarter (rows counted from
// the bottom), the colour of its centre pixel and how many of its pixels have that colour.
public class BlitReader : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        Texture2D texels = new Texture2D(2, 2, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        // Bottom row first: left, right; then the top row.
        texels.SetPixels32(new Color32[] {
            new Color32(255, 64, 0, 255), new Color32(0, 255, 128, 255),
            new Color32(32, 0, 255, 128), new Color32(255, 255, 255, 0) });
        texels.Apply();
        yield return null;
        const int width = 64, height = 64;
        RenderTexture target = new RenderTexture(width, height, 0);
        Graphics.Blit(texels, target);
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
