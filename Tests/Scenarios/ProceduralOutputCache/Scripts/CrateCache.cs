using System;
using System.IO;
using TolvaEngine;

// Loads a procedural material that keeps its outputs in the output cache. The first run finds
// no cache and computes both outputs; before quitting it replaces the diffuse output's file with
// one of its own pixels and deletes the normal output's file. The second run then shows the
// diffuse pixels it wrote (read, not computed), computes the normal output alone and writes it
// back; a preset applied afterwards changes an input, so that rebuild computes again.
public class CrateCache : MonoBehaviour
{
    ProceduralMaterial crate;
    bool waitingForPreset;

    static string P(Color32[] pixels)
    {
        string text = pixels.Length + ":";
        foreach (Color32 p in pixels)
            text += " (" + p.r + ", " + p.g + ", " + p.b + ", " + p.a + ")";
        return text;
    }

    static string CacheFolder()
    {
        string root = Environment.GetEnvironmentVariable("XDG_DATA_HOME") + "/Tolva/Caches";
        foreach (string folder in Directory.GetDirectories(root, "cafe*", SearchOption.AllDirectories))
            return folder;
        return null;
    }

    // A cache file of a 2 x 2 image in four bytes a pixel: the header, then one LZ4 block of
    // sixteen literals (token 0xF0, one more length byte).
    static byte[] CacheFile(byte[] pixels)
    {
        byte[] file = new byte[20 + 18];
        byte[] header = {0x01, 0x0D, 0x00, 0xF0, 2, 0, 2, 0, 0, 0, 1, 0, 18, 0, 0, 0, 16, 0, 0, 0};
        Array.Copy(header, file, 20);
        file[20] = 0xF0;
        file[21] = 1;
        Array.Copy(pixels, 0, file, 22, 16);
        return file;
    }

    void Start()
    {
        bool first = PlayerPrefs.GetInt("crate runs", 0) == 0;
        PlayerPrefs.SetInt("crate runs", 1);
        PlayerPrefs.Save();
        crate = Resources.Load("Materials/Crate", typeof(ProceduralMaterial)) as ProceduralMaterial;
        ProceduralTexture diffuse = crate.GetGeneratedTexture("Crate_Diffuse");
        ProceduralTexture normal = crate.GetGeneratedTexture("Crate_Normal");
        Debug.Log("crate loading " + crate.loadingBehavior + " processing " + crate.isProcessing + " cached " + crate.isCachedDataAvailable);
        Debug.Log("diffuse " + P(diffuse.GetPixels32()));
        Debug.Log("normal " + P(normal.GetPixels32()));
        string folder = CacheFolder();
        string[] files = Directory.GetFiles(folder, "*.cache");
        Array.Sort(files);
        string names = "";
        foreach (string file in files)
            names += " " + Path.GetFileName(file);
        Debug.Log("folder " + Path.GetFileName(folder) + " files" + names);
        if (first)
        {
            byte[] pixels = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
            File.WriteAllBytes(folder + "/5.cache", CacheFile(pixels));
            File.Delete(folder + "/6.cache");
            Debug.Log("replaced diffuse, deleted normal: cached " + crate.isCachedDataAvailable);
            Application.Quit();
            return;
        }
        crate.preset = crate.preset.Replace("value=\"0.750000\"", "value=\"0.250000\"");
        waitingForPreset = true;
    }

    void Update()
    {
        if (!waitingForPreset || crate.isProcessing)
            return;
        waitingForPreset = false;
        Debug.Log("preset size " + crate.GetProceduralFloat("Size") + " diffuse " + P(crate.GetGeneratedTexture("Crate_Diffuse").GetPixels32()));
        Debug.Log("preset normal " + P(crate.GetGeneratedTexture("Crate_Normal").GetPixels32()));
        Application.Quit();
    }
}
