using System.Collections;
using TolvaEngine;

// Adds a sprite renderer showing a 2 x 2 point-sampled sprite of one unit a pixel, tinted by the
// renderer's colour, with a material over the built-in sprite shader that holds the sprite's
// texture too; reads back the frame and logs, for each 120 x 120 quarter of the sprite (rows
// counted from the bottom), the colour of its centre pixel and how many of its pixels have that
// colour, and the colour beside the sprite.
public class SpritePixelReader : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        Texture2D texels = new Texture2D(2, 2, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        // Bottom row first: left, right; then the top row.
        texels.SetPixels32(new Color32[] {
            new Color32(255, 255, 255, 255), new Color32(250, 125, 100, 255),
            new Color32(255, 255, 255, 0), new Color32(0, 255, 50, 255) });
        texels.Apply();
        SpriteRenderer shown = new GameObject("Shown").AddComponent<SpriteRenderer>();
        shown.sprite = Sprite.Create(texels, new Rect(0, 0, 2, 2), new Vector2(0.5f, 0.5f), 1);
        shown.color = new Color(0.2f, 0.4f, 0.6f, 1);
        Material sprites = new Material(shown.sharedMaterial);
        sprites.mainTexture = texels;
        shown.sharedMaterial = sprites;
        Debug.Log("material " + shown.sharedMaterial.shader.name);

        int width = Screen.width, height = Screen.height;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        // The sprite is two units square under a camera showing two units of height: 240 pixels
        // from x = 40.
        string[] names = { "bottom left", "bottom right", "top left", "top right" };
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            int left = 40 + (quarter % 2) * 120, bottom = (quarter / 2) * 120;
            Color32 centre = pixels[(bottom + 60) * width + left + 60];
            int same = 0;
            for (int y = bottom; y < bottom + 120; ++y)
                for (int x = left; x < left + 120; ++x)
                {
                    Color32 c = pixels[y * width + x];
                    if (c.r == centre.r && c.g == centre.g && c.b == centre.b && c.a == centre.a)
                        ++same;
                }
            Debug.Log(names[quarter] + " " + centre.r + " " + centre.g + " " + centre.b + " " + centre.a + " on " + same + " of 14400");
        }
        Color32 beside = pixels[120 * width + 20];
        Debug.Log("beside " + beside.r + " " + beside.g + " " + beside.b + " " + beside.a);
        Application.Quit();
    }
}
