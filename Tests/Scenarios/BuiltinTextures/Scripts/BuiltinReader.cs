using TolvaEngine;

// Reads the engine's own white and black textures.
public class BuiltinReader : MonoBehaviour
{
    static string Text(Color c)
    {
        return "(" + (int)System.Math.Round(c.r * 255) + ", " + (int)System.Math.Round(c.g * 255) + ", " + (int)System.Math.Round(c.b * 255) + ", "
               + (int)System.Math.Round(c.a * 255) + ")";
    }

    void Start()
    {
        Texture2D white = Texture2D.whiteTexture;
        Texture2D black = Texture2D.blackTexture;
        Debug.Log("white " + white.name + " " + white.width + "x" + white.height + " " + Text(white.GetPixel(3, 3)) + " hidden " + (int)white.hideFlags);
        Debug.Log("black " + black.name + " " + black.width + "x" + black.height + " " + Text(black.GetPixel(0, 0)) + " hidden " + (int)black.hideFlags);
        Debug.Log("same white " + (white == Texture2D.whiteTexture) + ", white is black " + (white == black));
        Application.Quit();
    }
}
