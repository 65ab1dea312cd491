using System;
using TolvaEngine;
using TolvaEngine.Rendering;

// Reads and changes the scene's baked lighting from a script: the light probes (four probes at
// the corners of one tetrahedron, probe i's coefficient k being (i + 1) + k / 100), the probe
// interpolated inside the tetrahedron, the lightmaps mode and the lightmap list.
public class BakedLighting : MonoBehaviour
{
    static string Probe(Vector3 position)
    {
        SphericalHarmonicsL2 probe;
        LightProbes.GetInterpolatedProbe(position, null, out probe);
        return probe[0, 0].ToString("0.00") + " " + probe[1, 4].ToString("0.00") + " " + probe[2, 8].ToString("0.00");
    }

    static void Try(string what, Action action)
    {
        try
        {
            action();
            Debug.Log(what + ": no exception");
        }
        catch (Exception e)
        {
            Debug.Log(what + ": " + e.GetType().Name + " " + e.Message);
        }
    }

    void Start()
    {
        LightProbes probes = LightmapSettings.lightProbes;
        Debug.Log("probes " + probes.count + ", cells " + probes.cellCount + ", first at " + probes.positions[0] + ", last at " + probes.positions[3]);
        SphericalHarmonicsL2[] baked = probes.bakedProbes;
        Debug.Log("baked " + baked.Length + ", probe 2 red 0 " + baked[2][0, 0].ToString("0.00") + ", blue 8 " + baked[2][2, 8].ToString("0.00"));
        Debug.Log("interpolated " + Probe(new Vector3(0, -0.9f, 4.6f)));

        Try("three coefficients", () => { probes.bakedProbes = new SphericalHarmonicsL2[3]; });
        baked[3] = new SphericalHarmonicsL2();
        probes.bakedProbes = baked;
        Debug.Log("probe 3 cleared " + Probe(new Vector3(0, -0.9f, 4.6f)));

        Debug.Log("mode " + (int)LightmapSettings.lightmapsMode);
        Try("mode 3", () => { LightmapSettings.lightmapsMode = (LightmapsMode)3; });
        Try("mode -1", () => { LightmapSettings.lightmapsMode = (LightmapsMode)(-1); });
        LightmapSettings.lightmapsMode = LightmapsMode.SeparateDirectional;
        LightmapSettings.lightmapsModeLegacy = 5;
        Debug.Log("mode " + (int)LightmapSettings.lightmapsMode + ", legacy " + LightmapSettings.lightmapsModeLegacy);

        Texture2D texture = new Texture2D(2, 2);
        Try("a null entry", () => { LightmapSettings.lightmaps = new LightmapData[] { new LightmapData(), null }; });
        Debug.Log("lightmaps " + LightmapSettings.lightmaps.Length);
        LightmapData first = new LightmapData();
        first.lightmap = texture;
        LightmapSettings.lightmaps = new LightmapData[] { first, new LightmapData() };
        LightmapData[] lightmaps = LightmapSettings.lightmaps;
        Debug.Log("lightmaps " + lightmaps.Length + ", first is the texture " + (lightmaps[0].lightmap == texture) + ", second empty " + (lightmaps[1].lightmap == null)
                  + ", new entries " + !ReferenceEquals(lightmaps[0], LightmapSettings.lightmaps[0]));
        LightmapSettings.lightmaps = null;
        Debug.Log("lightmaps " + LightmapSettings.lightmaps.Length);

        LightmapSettings.lightProbes = null;
        Debug.Log("without probes " + (LightmapSettings.lightProbes == null) + ": " + Probe(new Vector3(0, -0.9f, 4.6f)));
        LightmapSettings.lightProbes = probes;
        Debug.Log("probes again " + LightmapSettings.lightProbes.count);
        Application.Quit();
    }
}
