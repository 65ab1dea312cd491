using ScenarioKit;
using TolvaEngine;

// Plants a grid of 600 trees far from the camera, then reads back a frame of the terrain's trees
// at the pixels TestData/pixels.py works out: the centre of each named tree (x, y from the bottom
// left), and a pixel of the background.
public class FarTreePixels : FrameReadBack
{
    static readonly string[] k_Names = { "mesh", "fading mesh", "billboard", "tinted billboard", "beyond", "near batch", "far batch", "background" };
    static readonly int[] k_Pixels = { 160, 148, 111, 120, 225, 120, 160, 44, 263, 120, 214, 174, 259, 217, 58, 215 };

    public TerrainData grove;

    void Start()
    {
        for (int row = 0; row < 24; ++row)
        {
            for (int column = 0; column < 25; ++column)
            {
                TreeInstance tree = new TreeInstance();
                tree.position = new Vector3((186f + 2f * column) / 256f, 0f, (186f + 2f * row) / 256f);
                tree.widthScale = 4f;
                tree.heightScale = 4f;
                tree.color = new Color32(64, 255, 200, 255);
                tree.lightmapColor = new Color32(255, 255, 255, 255);
                tree.prototypeIndex = 0;
                grove.AddTreeInstance(tree);
            }
        }
        Debug.Log("trees " + grove.treeInstanceCount);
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
