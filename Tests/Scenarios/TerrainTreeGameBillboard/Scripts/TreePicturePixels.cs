using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's trees at the pixels TestData/pixels.py works out: the centre
// of each named tree (x, y from the bottom left), and a pixel of the background.
public class TreePicturePixels : FrameReadBack
{
    static readonly string[] k_Names = { "mesh", "fading mesh", "billboard", "tinted billboard", "beyond", "background" };
    static readonly int[] k_Pixels = { 160, 148, 111, 120, 225, 120, 160, 44, 263, 120, 58, 215 };

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        for (int i = 0; i < k_Names.Length; ++i)
        {
            Color32 c = frame.GetPixel(k_Pixels[2 * i], k_Pixels[2 * i + 1]);
            Debug.Log(k_Names[i] + ": " + c.r + " " + c.g + " " + c.b);
        }
    }
}
