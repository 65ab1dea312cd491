using TolvaEngine;

// Reads the textures the scene stores, paints one of its own, and sends it through PNG and JPEG.
public class Painter : MonoBehaviour
{
    public Texture2D stored;

    static string Text(Color c)
    {
        return "(" + (int)System.Math.Round(c.r * 255) + ", " + (int)System.Math.Round(c.g * 255) + ", " + (int)System.Math.Round(c.b * 255) + ", "
               + (int)System.Math.Round(c.a * 255) + ")";
    }

    void Start()
    {
        Debug.Log("stored " + stored.width + "x" + stored.height + " " + Text(stored.GetPixel(0, 0)) + " " + Text(stored.GetPixel(1, 1)));
        Debug.Log("stored wraps " + Text(stored.GetPixel(2, 3)));
        Debug.Log("stored blends " + Text(stored.GetPixelBilinear(0.125f, 0.0f)));

        Texture2D painted = new Texture2D(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                painted.SetPixel(x, y, new Color { r = x / 7.0f, g = y / 3.0f, b = 0.5f, a = 1 });
        painted.Apply();
        byte[] png = painted.EncodeToPNG();
        Debug.Log("png starts " + png[1] + " " + png[2] + " " + png[3]);

        Texture2D loaded = new Texture2D(2, 2);
        Debug.Log("png loads " + loaded.LoadImage(png) + " " + loaded.width + "x" + loaded.height + " " + Text(loaded.GetPixel(7, 0))
                  + " " + Text(loaded.GetPixel(0, 3)));

        byte[] jpg = painted.EncodeToJPG(100);
        Debug.Log("jpg loads " + loaded.LoadImage(jpg) + " " + loaded.width + "x" + loaded.height);

        Debug.Log("junk loads " + loaded.LoadImage(new byte[] { 1, 2, 3 }) + " " + loaded.width + "x" + loaded.height + " "
                  + Text(loaded.GetPixel(3, 0)));
    }

    void Update()
    {
        Application.Quit();
    }
}
