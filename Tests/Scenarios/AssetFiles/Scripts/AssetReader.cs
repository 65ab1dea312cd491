using TolvaEngine;

// Reads the textures and the shader the game folder's Assets/ became: sizes, names, pixels
// (the image's bottom row is row 0), the clamping its settings ask for, and a material's
// references to them.
public class AssetReader : MonoBehaviour
{
    public Texture2D tile;
    public Texture2D photo;
    public Material tiles;

    static string Text(Color c)
    {
        return "(" + (int)System.Math.Round(c.r * 255) + ", " + (int)System.Math.Round(c.g * 255) + ", " + (int)System.Math.Round(c.b * 255) + ", "
               + (int)System.Math.Round(c.a * 255) + ")";
    }

    static bool Near(Color c, int r, int g, int b)
    {
        return System.Math.Abs(c.r * 255 - r) <= 3 && System.Math.Abs(c.g * 255 - g) <= 3 && System.Math.Abs(c.b * 255 - b) <= 3;
    }

    void Start()
    {
        Debug.Log("tile " + tile.name + " " + tile.width + "x" + tile.height);
        Debug.Log("tile bottom left " + Text(tile.GetPixel(0, 0)) + " top left " + Text(tile.GetPixel(0, 1)) + " top right " + Text(tile.GetPixel(3, 1)));
        Debug.Log("tile clamps " + Text(tile.GetPixel(9, 0)));
        Debug.Log("photo " + photo.name + " " + photo.width + "x" + photo.height + " near (200, 100, 50) " + Near(photo.GetPixel(4, 4), 200, 100, 50));
        Debug.Log("material " + tiles.shader.name + " main texture " + tiles.mainTexture.name + " is the tile " + (tiles.mainTexture == tile));
        Debug.Log("material scale " + tiles.mainTextureScale.x + " " + tiles.mainTextureScale.y + " offset " + tiles.mainTextureOffset.x + " " + tiles.mainTextureOffset.y);
    }

    void Update()
    {
        Application.Quit();
    }
}
