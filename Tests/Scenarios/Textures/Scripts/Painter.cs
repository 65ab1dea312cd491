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
        Color32[] all = painted.GetPixels32();
        Debug.Log("pixels32 " + all.Length + " (" + all[9].r + ", " + all[9].g + ", " + all[9].b + ")");
        Color32[] white = new Color32[32];
        for (int i = 0; i < white.Length; ++i)
            white[i] = new Color32 { r = 255, g = 255, b = 255, a = 255 };
        Texture2D blank = new Texture2D(8, 4);
        blank.SetPixels32(new Color32[31]);
        Debug.Log("one short " + Text(blank.GetPixel(0, 0)));
        blank.SetPixels32(white);
        Debug.Log("whole level " + Text(blank.GetPixel(7, 3)));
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
