using ScenarioKit;
using TolvaEngine;

// Reads back a frame of the terrain's trees at the pixels TestData/pixels.py works out: the centre
// of each tree's top face (x, y from the bottom left), and a pixel of the background. The frame
// captured is the one in which the script plants one more tree.
public class TreePixels : FrameReadBack
{
    static readonly string[] k_Names = { "near", "tinted", "inside the edge", "at the billboard distance", "beyond", "planted", "background" };
    static readonly int[] k_Pixels = { 160, 150, 220, 120, 86, 120, 160, 44, 253, 157, 130, 90, 54, 224 };

    public TerrainData grove;

    protected override void BeforeCapture()
    {
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(0.375f, 0f, 0.375f);
        tree.widthScale = 4f;
        tree.heightScale = 4f;
        tree.color = new Color32(0, 255, 0, 255);
        tree.lightmapColor = new Color32(255, 255, 255, 255);
        tree.prototypeIndex = 0;
        grove.AddTreeInstance(tree);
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
