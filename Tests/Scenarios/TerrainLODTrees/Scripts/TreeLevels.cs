using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's LOD-group trees at the pixels TestData/pixels.py works out.
// The LOD bias is 1, so that the orthographic view is 64 units high; in the captured frame the
// script overwrites the turned tree (a new tint), which must leave its crown where it was.
public class TreeLevels : FrameReadBack
{
    static readonly string[] k_Names = { "level 0 crown", "level 0 no trunk", "level 1 trunk", "level 1 no crown", "turned crown",
                                         "turned not unturned", "too small", "billboard", "billboard edge", "background" };
    static readonly int[] k_Pixels = { 107, 150, 96, 150, 190, 150, 199, 150, 160, 63, 171, 78, 227, 74, 220, 194, 225, 200, 54, 224 };

    public TerrainData grove;

    void Start()
    {
        QualitySettings.lodBias = 1f;
    }

    protected override void BeforeCapture()
    {
        TreeInstance turned = new TreeInstance();
        turned.position = new Vector3(0.5f, 0f, 0.3125f);
        turned.widthScale = 4f;
        turned.heightScale = 4f;
        turned.rotation = Mathf.PI / 2f;
        turned.color = new Color32(0, 255, 0, 255);
        turned.lightmapColor = new Color32(255, 255, 255, 255);
        turned.prototypeIndex = 0;
        grove.SetTreeInstance(2, turned);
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
