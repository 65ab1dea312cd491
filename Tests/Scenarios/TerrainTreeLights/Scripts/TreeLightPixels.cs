using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's trees at the pixels TestData/pixels.py works out: the centre
// of each tree's top face (x, y from the bottom left), each tree showing one of the lighting values
// the terrain sets for its trees, and a pixel of the background.
public class TreeLightPixels : FrameReadBack
{
    static readonly string[] k_Names = { "light colour 0", "light colour 1", "light colour 2", "light direction 0", "light direction 1", "background" };
    static readonly int[] k_Pixels = { 160, 150, 220, 120, 100, 120, 160, 90, 190, 150, 54, 224 };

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
