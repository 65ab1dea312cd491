using System;
using System.Collections;
using System.Globalization;
using System.Threading;
using TolvaEngine;

// Tunes the procedural materials the scene stores the way a game's settings screen would: lists
// their inputs, reads and changes values, saves and restores them as a preset, rebuilds the
// textures and reads the generated ones.
public class MaterialTuner : MonoBehaviour
{
    public ProceduralMaterial rock;
    public ProceduralMaterial cached;
    public Texture2D grain;
    int frame;
    ResourceRequest background;

    static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    static string V(Vector4 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ", " + F(v.w) + ")"; }
    static string C(Color c) { return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")"; }
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }
    static string P(Color32[] pixels)
    {
        string text = pixels.Length + ":";
        foreach (Color32 p in pixels)
            text += " (" + p.r + ", " + p.g + ", " + p.b + ", " + p.a + ")";
        return text;
    }

    void Start()
    {
        Debug.Log("rock " + rock.name + " loading " + rock.loadingBehavior + " readable " + rock.isReadable + " load time " + rock.isLoadTimeGenerated
                  + " supported " + ProceduralMaterial.isSupported + " processing " + rock.isProcessing
                  + " generated " + rock.GetGeneratedTexture("Rock_Diffuse").HasBeenGenerated());
        Debug.Log("moss loading " + cached.loadingBehavior + " load time " + cached.isLoadTimeGenerated + " processing " + cached.isProcessing
                  + " cache size " + cached.cacheSize);
        rock.RebuildTextures();
        Debug.Log("rebuild queued processing " + rock.isProcessing);
        Describe();
        Values();
        Presets();
        Threads();
        Loaded();
        StartCoroutine(LoadInBackground());
    }

    // A material loaded in the background is done only once its textures are generated. It is
    // looked at among the loaded objects as the load ends: the request's asset waits by itself.
    IEnumerator LoadInBackground()
    {
        background = Resources.LoadAsync("Materials/Slate", typeof(ProceduralMaterial));
        Debug.Log("background load done " + background.isDone);
        yield return background;
        ProceduralMaterial slate = null;
        foreach (ProceduralMaterial loaded in Resources.FindObjectsOfTypeAll<ProceduralMaterial>())
            if (loaded.name == "Slate")
                slate = loaded;
        ProceduralTexture output = slate.GetGeneratedTexture("Slate_Diffuse");
        Debug.Log("background load done " + background.isDone + " " + slate.name + " processing " + slate.isProcessing
                  + " output " + output.name + " generated " + output.HasBeenGenerated() + " asset " + (background.asset == slate));
    }

    // A material a script loads from the game's resources comes with its textures generated.
    void Loaded()
    {
        ProceduralMaterial bricks = Resources.Load("Materials/Bricks", typeof(ProceduralMaterial)) as ProceduralMaterial;
        ProceduralTexture output = bricks.GetGeneratedTexture("Bricks_Diffuse");
        Debug.Log("loaded " + bricks.name + " processing " + bricks.isProcessing + " mortar " + F(bricks.GetProceduralFloat("Mortar"))
                  + " output " + output.name + " generated " + output.HasBeenGenerated() + " of " + (output.GetProceduralMaterial() == bricks)
                  + " rock still processing " + rock.isProcessing);
    }

    void Threads()
    {
        string setCall = null, stopCall = null;
        Thread worker = new Thread(() => {
            setCall = Raised(() => rock.SetProceduralFloat("Size", 0.5f));
            stopCall = Raised(() => ProceduralMaterial.StopRebuilds());
        });
        worker.Start();
        worker.Join();
        Debug.Log("thread SetProceduralFloat: " + setCall);
        Debug.Log("thread StopRebuilds: " + stopCall);
        Debug.Log("after thread size " + F(rock.GetProceduralFloat("Size")) + " processing " + rock.isProcessing);
    }

    void Describe()
    {
        foreach (ProceduralPropertyDescription d in rock.GetProceduralPropertyDescriptions())
            Debug.Log("input " + d.name + " label " + d.label + " group " + d.group + " type " + d.type + " range " + d.hasRange
                      + " [" + F(d.minimum) + ", " + F(d.maximum) + "] step " + F(d.step) + " options [" + string.Join("/", d.enumOptions)
                      + "] components [" + string.Join("/", d.componentLabels) + "]");
        Debug.Log("has Size " + rock.HasProceduralProperty("Size") + " has size " + rock.HasProceduralProperty("size"));
    }

    void Values()
    {
        rock.SetProceduralFloat("Size", 1.5f);
        Debug.Log("size clamped " + F(rock.GetProceduralFloat("Size")));
        rock.SetProceduralFloat("Bricks", 7.6f);
        Debug.Log("bricks rounded and clamped " + F(rock.GetProceduralFloat("Bricks")));
        rock.SetProceduralFloat("Bricks", -3f);
        Debug.Log("bricks at the minimum " + F(rock.GetProceduralFloat("Bricks")));

        Debug.Log("pattern " + rock.GetProceduralEnum("Pattern"));
        rock.SetProceduralEnum("Pattern", 3);
        Debug.Log("pattern after rank 3 " + rock.GetProceduralEnum("Pattern"));
        rock.SetProceduralEnum("Pattern", 2);
        Debug.Log("pattern after rank 2 " + rock.GetProceduralEnum("Pattern") + " size has no options " + rock.GetProceduralEnum("Size"));

        Debug.Log("tint " + C(rock.GetProceduralColor("Tint")));
        rock.SetProceduralColor("Tint", new Color { r = 0.25f, g = 0.5f, b = 0.75f, a = 1f });
        Debug.Log("tint as vector " + V(rock.GetProceduralVector("Tint")) + " missing " + V(rock.GetProceduralVector("Missing")));

        Debug.Log("gloss visible " + rock.IsProceduralPropertyVisible("Gloss") + " wet " + rock.GetProceduralBoolean("Wet"));
        rock.SetProceduralBoolean("Wet", true);
        Debug.Log("gloss visible when wet " + rock.IsProceduralPropertyVisible("Gloss"));
        rock.SetProceduralFloat("Size", 0.25f);
        Debug.Log("gloss visible when small " + rock.IsProceduralPropertyVisible("Gloss"));

        Debug.Log("grain before " + (rock.GetProceduralTexture("Grain") == null));
        rock.SetProceduralTexture("Grain", grain);
        rock.SetProceduralTexture("Size", grain);
        Debug.Log("grain set " + (rock.GetProceduralTexture("Grain") == grain) + " size holds none " + (rock.GetProceduralTexture("Size") == null));

        rock.CacheProceduralProperty("Size", true);
        Debug.Log("size cached " + rock.IsProceduralPropertyCached("Size"));
        rock.ClearCache();
        Debug.Log("size cached after clearing " + rock.IsProceduralPropertyCached("Size"));

        Debug.Log("cache size " + rock.cacheSize);
        rock.cacheSize = ProceduralCacheSize.Heavy;
        Debug.Log("cache size after Heavy " + rock.cacheSize);
        cached.cacheSize = ProceduralCacheSize.Heavy;
        Debug.Log("unlinked cache size " + cached.cacheSize);
        rock.animationUpdateRate = 100;
        Debug.Log("update rate " + rock.animationUpdateRate);
        ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.All;
        Debug.Log("processor usage " + ProceduralMaterial.substanceProcessorUsage);
    }

    void Presets()
    {
        string saved = rock.preset;
        foreach (string line in saved.Split('\n'))
            if (line.Length > 0)
                Debug.Log("preset | " + line);
        rock.SetProceduralFloat("Size", 0.75f);
        rock.SetProceduralFloat("Bricks", 6f);
        rock.preset = saved;
        Debug.Log("restored size " + F(rock.GetProceduralFloat("Size")) + " bricks " + F(rock.GetProceduralFloat("Bricks")) + " processing " + rock.isProcessing);
        rock.preset = "not a preset";
        Debug.Log("refused text keeps size " + F(rock.GetProceduralFloat("Size")));
        rock.preset = saved.Replace("identifier=\"Bricks\" uid=\"12\" type=\"4\" value=\"1\"", "identifier=\"Bricks\" uid=\"12\" type=\"4\" value=\"5\"");
        Debug.Log("edited preset bricks " + F(rock.GetProceduralFloat("Bricks")));
    }

    void Update()
    {
        if (!background.isDone)
            return;
        ++frame;
        // Counted from the frame the background load is done. The procedural-texture system's
        // step runs after the scripts' Update in each frame.
        if (frame == 2)
            Generated();
        else if (frame == 3)
        {
            Debug.Log("moss cached data after clearing " + cached.isCachedDataAvailable);
            Application.Quit();
        }
    }

    void Generated()
    {
        Debug.Log("rock processing after a frame " + rock.isProcessing);
        rock.RebuildTextures();
        Debug.Log("rebuilding " + rock.isProcessing);
        ProceduralMaterial.StopRebuilds();
        Debug.Log("after stopping rebuilds " + rock.isProcessing);
        rock.SetProceduralFloat("Size", 0.75f);
        rock.RebuildTexturesImmediately();
        Debug.Log("rebuilt immediately " + rock.isProcessing);
        Color tint = rock.GetProceduralColor("Tint");
        Debug.Log("generated from size " + F(rock.GetProceduralFloat("Size")) + " bricks " + F(rock.GetProceduralFloat("Bricks"))
                  + " tint " + C(tint) + " pattern value " + rock.GetProceduralEnum("Pattern") + " wet " + rock.GetProceduralBoolean("Wet")
                  + " gloss " + F(rock.GetProceduralFloat("Gloss")) + " grain " + (rock.GetProceduralTexture("Grain") == grain));

        Texture[] outputs = rock.GetGeneratedTextures();
        Debug.Log("outputs " + outputs.Length + " " + outputs[0].name + " " + outputs[1].name);
        ProceduralTexture diffuse = rock.GetGeneratedTexture("Rock_Diffuse");
        ProceduralTexture normal = (ProceduralTexture)outputs[1];
        Debug.Log("missing output " + (rock.GetGeneratedTexture("Rock_Specular") == null));
        Debug.Log("diffuse " + diffuse.GetProceduralOutputType() + " alpha " + diffuse.hasAlpha + " format " + diffuse.format
                  + " generated " + diffuse.HasBeenGenerated() + " material " + (diffuse.GetProceduralMaterial() == rock));
        Debug.Log("normal " + normal.GetProceduralOutputType() + " alpha " + normal.hasAlpha + " format " + normal.format);
        Debug.Log("diffuse pixels " + P(diffuse.GetPixels32()));
        Debug.Log("normal pixels " + P(normal.GetPixels32()));
        rock.isReadable = false;
        Debug.Log("unreadable diffuse pixels " + P(diffuse.GetPixels32()));
        rock.isReadable = true;

        ProceduralTexture moss = cached.GetGeneratedTexture("Moss_Diffuse");
        Debug.Log("moss pixels " + P(moss.GetPixels32()) + " generated " + moss.HasBeenGenerated());
        Debug.Log("moss cached data " + cached.isCachedDataAvailable);
        cached.RebuildTexturesImmediately();
        Debug.Log("moss cached data after rebuilding " + cached.isCachedDataAvailable + " generated " + moss.HasBeenGenerated()
                  + " cache size " + cached.cacheSize);
        cached.ClearCache();

        rock.isLoadTimeGenerated = false;
        Debug.Log("load time off " + rock.loadingBehavior + " " + rock.isLoadTimeGenerated);

        DestroyImmediate(moss, true);
        Debug.Log("destroyed output " + Raised(() => moss.GetPixels32()) + " outputs " + (cached.GetGeneratedTextures()[0] == null));
    }
}
