using System;
using System.Collections.Generic;
using TolvaEngine;
using TolvaEngine.Rendering;

// A terrain made wholly from a script. The terrain data is 65 x 65 samples over (100, 20, 100),
// so the samples lie 100 / 64 = 1.5625 m apart. Its ground is the plane
//   h(u, v) = 0.25 + 0.5 u + 0.125 v   (u, v the normalised x and z, h a fraction of 20 m),
// so it climbs 20 × 0.5 / 100 = 0.1 along x and 20 × 0.125 / 100 = 0.025 along z: a slope of
// atan(sqrt(0.1² + 0.025²)) = 5.89 degrees everywhere. At (u, v) = (0.375, 0.625), sample
// (24, 40), the ground stands at 20 × 0.515625 = 10.31 m. The script works every expected value
// out from the plane itself and logs both.
//
// Reflection probes: at (10, 0, 20) the terrain's bounds are x 10..110, z 20..120 and y over its
// ground, a height H (the plane's lowest to highest sample, 5 to 17.5 m). The scene's probes all
// reach from y -10 to 30, so each meets the terrain over all of H: "West" (x 10..70) over
// 60 × H × 100, "East" (x 80..120) over 30 × H × 100, "Far" (x 295..305, z 65..75) not at all.
// With equal importance and neither box inside the other, the best (larger overlap) gets
// w0 / (w0 + w1) = 60 / 90 = 0.67 and the second 1 − 0.67. Once East's importance is higher it comes
// first, and with a second probe of lower importance it gets w0 / V, its overlap over the
// terrain's volume V = 100 × H × 100: 30 / 100 = 0.30, West 0.70. Simple usage gives the best 1 and
// the rest 0; Off gives none. Moved to (250, 0, 20) the terrain meets Far alone (10 × H × 10): a
// lone probe takes 1 when blending probes, and w0 / V = 100 / 10000 = 0.01 when blending with the
// sky.
public class Referee : MonoBehaviour
{
    static float Plane(float u, float v) { return 0.25f + 0.5f * u + 0.125f * v; }

    static string F(float value) { return value.ToString("F2"); }
    static string F(Vector3 v) { return v.x.ToString("F4") + ", " + v.y.ToString("F4") + ", " + v.z.ToString("F4"); }

    static TreeInstance Tree(float x, float z)
    {
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(x, 0f, z);
        tree.widthScale = 1f;
        tree.heightScale = 1f;
        tree.color = new Color32(255, 255, 255, 255);
        tree.lightmapColor = new Color32(255, 255, 255, 255);
        return tree;
    }

    static void Refused(string what, Action call)
    {
        try
        {
            call();
            Debug.Log(what + " went through");
        }
        catch (Exception e)
        {
            Debug.Log(what + " refused: " + e.GetType().Name + " " + e.Message);
        }
    }

    static string Probes(List<ReflectionProbeBlendInfo> list)
    {
        string text = "count " + list.Count;
        foreach (ReflectionProbeBlendInfo info in list)
            text += " " + info.probe.name + ":" + info.weight.ToString("F2");
        return text;
    }

    void Start()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = 65;
        data.size = new Vector3(100f, 20f, 100f);
        Debug.Log("Heightmap " + data.heightmapWidth + " x " + data.heightmapHeight + ", scale " + F(data.heightmapScale) + ", size " + F(data.size));

        float[,] heights = new float[65, 65];
        for (int y = 0; y < 65; ++y)
            for (int x = 0; x < 65; ++x)
                heights[y, x] = Plane(x / 64f, y / 64f);
        data.SetHeights(0, 0, heights);
        float[,] back = data.GetHeights(0, 0, 65, 65);
        Debug.Log("Heights back " + back.GetLength(0) + " x " + back.GetLength(1) + ", at sample (24, 40) " + back[40, 24].ToString("F4") +
                  ", by the plane " + Plane(0.375f, 0.625f).ToString("F4"));
        Refused("Heights one past the width", () => data.GetHeights(0, 0, 66, 65));
        Refused("Heights from one past the edge", () => data.GetHeights(65, 0, 1, 1));
        Refused("Heights of a negative width", () => data.GetHeights(10, 0, -1, 1));
        Refused("Heights written past the edge", () => data.SetHeights(64, 0, new float[1, 2]));
        TerrainData gone = new TerrainData();
        TolvaEngine.Object.DestroyImmediate(gone);
        Refused("Heights of a destroyed terrain data", () => gone.GetHeights(0, 0, 1, 1));
        Refused("Heights from -1 of a destroyed terrain data", () => gone.GetHeights(-1, 0, 1, 1));

        Texture2D rock = new Texture2D(4, 4);
        Texture2D grassTexture = new Texture2D(4, 4);
        SplatPrototype ground = new SplatPrototype();
        ground.texture = rock;
        SplatPrototype moss = new SplatPrototype();
        moss.texture = grassTexture;
        moss.tileSize = new Vector2(5f, 6f);
        data.splatPrototypes = new SplatPrototype[] { ground, moss };
        data.alphamapResolution = 16;
        // Layer 0 fades out along x while layer 1 fades in: at column 5, 10 / 15 and 5 / 15.
        float[,,] weights = new float[16, 16, 2];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                weights[y, x, 0] = 1f - x / 15f;
                weights[y, x, 1] = x / 15f;
            }
        data.SetAlphamaps(0, 0, weights);
        float[,,] painted = data.GetAlphamaps(0, 0, 16, 16);
        Debug.Log("Alphamaps " + painted.GetLength(0) + " x " + painted.GetLength(1) + " x " + painted.GetLength(2) + " in " +
                  data.alphamapTextureCount + " texture, at (5, 3) " + F(painted[3, 5, 0]) + " and " + F(painted[3, 5, 1]) +
                  ", the second tiled " + data.splatPrototypes[1].tileSize.x + " by " + data.splatPrototypes[1].tileSize.y);
        Refused("Alphamaps from -1", () => data.GetAlphamaps(-1, 0, 2, 2));
        Refused("Alphamaps one past the edge", () => data.GetAlphamaps(0, 0, 17, 16));
        Refused("Alphamap texture 1", () => data.GetAlphamapTexture(1));

        DetailPrototype grass = new DetailPrototype();
        grass.prototypeTexture = grassTexture;
        grass.renderMode = DetailRenderMode.GrassBillboard;
        grass.minHeight = 0.5f;
        data.detailPrototypes = new DetailPrototype[] { grass };
        data.SetDetailResolution(1024, 16);
        Debug.Log("Detail resolution 1024 by 16: " + data.detailResolution);
        data.SetDetailResolution(1024, 2000);
        Debug.Log("Detail resolution 1024 by 2000: " + data.detailResolution);
        data.SetDetailLayer(0, 0, 0, new int[2, 2]);
        Refused("Detail resolution by 0", () => data.SetDetailResolution(64, 0));
        data.SetDetailResolution(64, 8);
        int[,] counts = new int[8, 8];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                counts[y, x] = 1;
        counts[2, 3] = 300;
        counts[4, 1] = -5;
        data.SetDetailLayer(28, 28, 0, counts);
        int[,] grown = data.GetDetailLayer(28, 28, 8, 8, 0);
        Debug.Log("Grass counts 300 and -5 are " + grown[2, 3] + " and " + grown[4, 1] + ", layers here " + data.GetSupportedLayers(28, 28, 8, 8).Length +
                  ", at the corner " + data.GetSupportedLayers(0, 0, 8, 8).Length);
        Refused("A detail layer wider than the grid", () => data.GetDetailLayer(0, 0, 65, 1, 0));
        Refused("Detail prototypes with a gap", () => data.detailPrototypes = new DetailPrototype[] { grass, grass, null });
        DetailPrototype[] kept = data.detailPrototypes;
        Debug.Log("Detail prototypes " + kept.Length + ", billboard " + (kept[0].renderMode == DetailRenderMode.GrassBillboard) + ", from " +
                  (kept[0].prototypeTexture == grassTexture) + ", " + kept[0].minHeight + " to " + kept[0].maxHeight + " high");

        TreePrototype oak = new TreePrototype();
        oak.prefab = GameObject.Find("Oak");
        data.treePrototypes = new TreePrototype[] { oak };
        data.treeInstances = new TreeInstance[] { Tree(0.5f, 0.5f) };

        Debug.Log("Before any terrain: " + Terrain.activeTerrains.Length + " active, the active one null " + (Terrain.activeTerrain == null));
        GameObject made = Terrain.CreateTerrainGameObject(data);
        made.transform.position = new Vector3(10f, 0f, 20f);
        Terrain terrain = made.GetComponent<Terrain>();
        Debug.Log("Made " + made.name + ", showing the data " + (terrain.terrainData == data) + ", active terrains " + Terrain.activeTerrains.Length +
                  ", the active one " + (Terrain.activeTerrain == terrain) + ", with a collider " + (made.GetComponent<TerrainCollider>().terrainData == data));

        terrain.AddTreeInstance(Tree(0.25f, 0.75f));
        TreeInstance planted = data.GetTreeInstance(1);
        Debug.Log("Trees " + data.treeInstanceCount + ", the new one standing at " + planted.position.y.ToString("F3") + " of the height, by the plane " +
                  Plane(0.25f, 0.75f).ToString("F3"));
        TreeInstance moved = planted;
        moved.position.x += 0.01f;
        Refused("Moving tree 1", () => data.SetTreeInstance(1, moved));

        Vector3 probe = new Vector3(10f + 37.5f, 50f, 20f + 62.5f);
        float sampled = terrain.SampleHeight(probe);
        float byPlane = 20f * Plane(0.375f, 0.625f);
        Debug.Log("SampleHeight " + F(sampled) + ", by the plane " + F(byPlane) + ", within a millimetre " + (Mathf.Abs(sampled - byPlane) < 0.001f));
        float steepness = data.GetSteepness(0.375f, 0.625f);
        float slope = Mathf.Atan(Mathf.Sqrt(0.1f * 0.1f + 0.025f * 0.025f)) * Mathf.Rad2Deg;
        Debug.Log("GetSteepness " + F(steepness) + ", by the plane " + F(slope));

        terrain.treeDistance = -5f;
        terrain.detailObjectDensity = 3f;
        Debug.Log("Tree distance " + terrain.treeDistance + ", detail density " + terrain.detailObjectDensity + ", lightmap " + terrain.lightmapIndex +
                  ", at " + F(terrain.GetPosition()));

        List<ReflectionProbeBlendInfo> found = new List<ReflectionProbeBlendInfo>();
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("Probes by " + terrain.reflectionProbeUsage + ": " + Probes(found) + ", by hand West:" + (60f / 90f).ToString("F2") +
                  " East:" + (1f - 60f / 90f).ToString("F2"));
        GameObject.Find("East").GetComponent<ReflectionProbe>().importance = 2;
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("East more important: " + Probes(found) + ", by hand East:" + (30f / 100f).ToString("F2") + " West:" + (1f - 30f / 100f).ToString("F2"));
        terrain.reflectionProbeUsage = ReflectionProbeUsage.Simple;
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("Probes by " + terrain.reflectionProbeUsage + ": " + Probes(found));
        terrain.reflectionProbeUsage = ReflectionProbeUsage.Off;
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("Probes by " + terrain.reflectionProbeUsage + ": " + Probes(found));
        terrain.reflectionProbeUsage = ReflectionProbeUsage.BlendProbes;
        made.transform.position = new Vector3(250f, 0f, 20f);
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("Moved, probes by " + terrain.reflectionProbeUsage + ": " + Probes(found));
        terrain.reflectionProbeUsage = ReflectionProbeUsage.BlendProbesAndSkybox;
        terrain.GetClosestReflectionProbes(found);
        Debug.Log("Moved, probes by " + terrain.reflectionProbeUsage + ": " + Probes(found) + ", by hand Far:" + (100f / 10000f).ToString("F2"));
        try
        {
            terrain.GetClosestReflectionProbes(null);
            Debug.Log("Probes into no list went through");
        }
        catch (ArgumentNullException e)
        {
            Debug.Log("Probes into no list refused, the argument " + e.ParamName);
        }
        Application.Quit();
    }
}
