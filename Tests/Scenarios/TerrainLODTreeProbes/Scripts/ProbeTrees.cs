using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's LOD-group trees lit by the scene's light probes at the
// pixels TestData/pixels.py works out. The LOD bias is 1, so that the orthographic view is 64
// units high and the trees of scale 4 show their crowns.
public class ProbeTrees : FrameReadBack
{
    static readonly string[] k_Names = { "left crown", "right crown", "background" };
    static readonly int[] k_Pixels = { 114, 74, 190, 74, 54, 224 };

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
