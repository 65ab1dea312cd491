using TolvaEngine;

// Reads the cube maps the scene stores, and makes one of its own whose seams it smooths.
public class Sky : MonoBehaviour
{
    public Cubemap stored;
    public Cubemap oneFace;

    static string Text(Color c)
    {
        return "(" + (int)System.Math.Round(c.r * 255) + ", " + (int)System.Math.Round(c.g * 255) + ", " + (int)System.Math.Round(c.b * 255) + ", "
               + (int)System.Math.Round(c.a * 255) + ")";
    }

    void Start()
    {
        Debug.Log("stored " + stored.width + "x" + stored.height + " " + Text(stored.GetPixel(CubemapFace.PositiveX, 0, 0)) + " "
                  + Text(stored.GetPixel(CubemapFace.NegativeZ, 3, 2)));
        Debug.Log("one face still reads " + Text(oneFace.GetPixel(CubemapFace.PositiveX, 1, 1)));

        Cubemap made = new Cubemap(8, 4, true);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    made.SetPixel((CubemapFace)face, x, y, new Color { r = face / 5.0f, g = 0, b = 1, a = 1 });
        made.Apply();
        made.SmoothEdges(2);
        // +X's top-left texel is a corner it shares with +Y and +Z: faces 0, 2 and 4 meet there.
        Debug.Log("corner " + Text(made.GetPixel(CubemapFace.PositiveX, 0, 0)) + " " + Text(made.GetPixel(CubemapFace.PositiveY, 7, 7)) + " "
                  + Text(made.GetPixel(CubemapFace.PositiveZ, 7, 0)));
        Debug.Log("seam " + Text(made.GetPixel(CubemapFace.PositiveX, 0, 4)) + " inside " + Text(made.GetPixel(CubemapFace.PositiveX, 2, 4)));
        made.Apply(false, false);

        try
        {
            new Cubemap(6, 4, false);
        }
        catch (TolvaException e)
        {
            Debug.Log("six wide: " + e.Message);
        }
    }

    void Update()
    {
        Application.Quit();
    }
}
