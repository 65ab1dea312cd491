using System.Collections;
using TolvaEngine;

// Adds two sprite renderers side by side, each showing a 2 x 2 point-sampled sprite of its own
// texture through the same default sprite material (which holds no texture of its own), the left
// one tinted by a property block of its own, the right one by its colour; reads
// back the frame and logs, for each 60 x 60 texel of each sprite (rows counted from the bottom),
// the colour of its centre pixel and how many of its pixels have that colour.
public class SpriteTexelsReader : MonoBehaviour
{
    static Texture2D MakeTexels(Color32[] texels)
    {
        Texture2D texture = new Texture2D(2, 2, 4, false);
        texture.filterMode = FilterMode.Point;
        texture.wrapMode = TextureWrapMode.Clamp;
        texture.SetPixels32(texels);
        texture.Apply();
        return texture;
    }

    static SpriteRenderer AddSprite(string name, Texture2D texels, float x, Color colour)
    {
        SpriteRenderer shown = new GameObject(name).AddComponent<SpriteRenderer>();
        // Two pixels a unit: the sprite is one unit square.
        shown.sprite = Sprite.Create(texels, new Rect(0, 0, 2, 2), new Vector2(0.5f, 0.5f), 2);
        shown.color = colour;
        shown.transform.position = new Vector3(x, 0, 0);
        return shown;
    }

    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        // Bottom row first: left, right; then the top row.
        Texture2D first = MakeTexels(new Color32[] {
            new Color32(250, 125, 100, 255), new Color32(0, 255, 50, 255),
            new Color32(255, 255, 255, 255), new Color32(40, 80, 160, 255) });
        Texture2D second = MakeTexels(new Color32[] {
            new Color32(10, 20, 30, 255), new Color32(200, 100, 0, 255),
            new Color32(0, 0, 255, 255), new Color32(128, 128, 128, 255) });
        SpriteRenderer left = AddSprite("Left", first, -0.5f, Color.white);
        SpriteRenderer right = AddSprite("Right", second, 0.5f, new Color(0.2f, 0.4f, 0.6f, 1));
        // The left sprite's tint comes from its own values, beside its texture.
        MaterialPropertyBlock own = new MaterialPropertyBlock();
        left.GetPropertyBlock(own);
        own.SetColor("_Color", new Color(0.2f, 0.4f, 0.6f, 1));
        left.SetPropertyBlock(own);
        Debug.Log("same material " + (left.sharedMaterial == right.sharedMaterial) + " " + left.sharedMaterial.shader.name
                  + " holding a texture " + (left.sharedMaterial.mainTexture == first || left.sharedMaterial.mainTexture == second));

        int width = Screen.width, height = Screen.height;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        // A unit is 120 pixels under a camera showing two units of height: the left sprite spans
        // x = 40 to 160, the right one 160 to 280, both y = 60 to 180.
        string[] sprites = { "left", "right" };
        string[] names = { "bottom left", "bottom right", "top left", "top right" };
        for (int sprite = 0; sprite < 2; ++sprite)
            for (int quarter = 0; quarter < 4; ++quarter)
            {
                int x0 = 40 + sprite * 120 + (quarter % 2) * 60, y0 = 60 + (quarter / 2) * 60;
                Color32 centre = pixels[(y0 + 30) * width + x0 + 30];
                int same = 0;
                for (int y = y0; y < y0 + 60; ++y)
                    for (int x = x0; x < x0 + 60; ++x)
                    {
                        Color32 c = pixels[y * width + x];
                        if (c.r == centre.r && c.g == centre.g && c.b == centre.b && c.a == centre.a)
                            ++same;
                    }
                Debug.Log(sprites[sprite] + " " + names[quarter] + " " + centre.r + " " + centre.g + " " + centre.b + " " + centre.a
                          + " on " + same + " of 3600");
            }
        Color32 beside = pixels[120 * width + 20];
        Debug.Log("beside " + beside.r + " " + beside.g + " " + beside.b + " " + beside.a);
        Application.Quit();
    }
}
