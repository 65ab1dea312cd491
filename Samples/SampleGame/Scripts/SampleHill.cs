using System.Globalization;
using TolvaEngine;

// The hill behind the courtyard, a terrain made from code: 40 wide and 20 deep, its heightmap of
// 33 x 33 rising evenly from nothing at its front edge to 4 at its back, covered in the ground's
// texture in fields (a tile of it every 20, so that its checks are 2.5 wide), with grass waving in
// the wind along its front and the grove's trees planted on it (SampleTrees). Half way up (10 back
// from the front edge) the terrain is 2 high; it logs what its height query says there.
public class SampleHill : MonoBehaviour
{
    const string kPart = "SampleHill";
    const int kResolution = 33;
    const int kDetailResolution = 32;
    static readonly Vector3 kSize = new Vector3(40f, 4f, 20f);
    public Texture2D grassTexture;
    public Texture2D groundTexture;

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    void Start()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = kResolution;
        data.size = kSize;
        float[,] heights = new float[kResolution, kResolution];
        for (int z = 0; z < kResolution; ++z)
            for (int x = 0; x < kResolution; ++x)
                heights[z, x] = z / (float)(kResolution - 1);
        data.SetHeights(0, 0, heights);
        SplatPrototype ground = new SplatPrototype();
        ground.texture = groundTexture;
        ground.tileSize = new Vector2(20f, 20f);
        data.splatPrototypes = new SplatPrototype[] { ground };

        DetailPrototype grass = new DetailPrototype();
        grass.prototypeTexture = grassTexture;
        grass.renderMode = DetailRenderMode.GrassBillboard;
        grass.minWidth = 0.6f;
        grass.maxWidth = 1f;
        grass.minHeight = 0.4f;
        grass.maxHeight = 0.8f;
        data.detailPrototypes = new DetailPrototype[] { grass };
        data.wavingGrassAmount = 0.5f;
        data.SetDetailResolution(kDetailResolution, 8);
        int[,] counts = new int[kDetailResolution, kDetailResolution];
        for (int z = 0; z < 4; ++z)
            for (int x = 0; x < kDetailResolution; ++x)
                counts[z, x] = 2;
        data.SetDetailLayer(0, 0, 0, counts);

        GameObject hill = Terrain.CreateTerrainGameObject(data);
        hill.name = "Hill";
        hill.transform.position = transform.position;
        Terrain terrain = hill.GetComponent<Terrain>();
        GetComponent<SampleTrees>().Plant(terrain);
        Vector3 halfWay = transform.position + new Vector3(kSize.x / 2f, 0f, kSize.z / 2f);
        SampleProgress.Report(kPart, "half way up the hill the terrain is " +
                                     terrain.SampleHeight(halfWay).ToString("F2", CultureInfo.InvariantCulture) + " high");
    }
}
