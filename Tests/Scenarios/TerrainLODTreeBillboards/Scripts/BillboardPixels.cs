using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's LOD-group trees, all far enough to show their billboards, at
// the pixels TestData/pixels.py works out. The LOD bias is 1, so that the orthographic view is 64
// units high.
public class BillboardPixels : FrameReadBack
{
    static readonly string[] k_Names = { "square", "wide inside", "wide beyond x", "wide beyond z", "tall inside", "tall beyond x",
                                         "small", "small beyond", "background" };
    static readonly int[] k_Pixels = { 100, 164, 199, 164, 203, 164, 190, 172, 130, 76, 137, 67, 220, 60, 225, 60, 54, 224 };

    void Start()
    {
        QualitySettings.lodBias = 1f;
    }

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
