using System;
using System.Globalization;
using System.Threading;
using TolvaEngine;

// Reads and changes a material the scene stores, makes materials from code and switches global
// keywords, the way a game meets them through the material and shader calls.
public class MaterialProbe : MonoBehaviour
{
    public Material stored;
    public Shader plain;
    public Texture2D checker;

    static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    static string C(Color c) { return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")"; }
    static string V(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }
    static Color Col(float r, float g, float b, float a) { Color c; c.r = r; c.g = g; c.b = b; c.a = a; return c; }

    void Start()
    {
        StoredCases();
        ChangeCases();
        CopyCases();
        KeywordCases();
        ThreadCases();
    }

    void StoredCases()
    {
        Debug.Log("stored " + stored.name + " shader " + stored.shader.name + " passes " + stored.passCount);
        Debug.Log("stored glossiness " + F(stored.GetFloat("_Glossiness")) + " color " + C(stored.color));
        Debug.Log("stored texture " + (stored.mainTexture == checker) + " scale " + V(stored.mainTextureScale)
                  + " offset " + V(stored.mainTextureOffset));
        Debug.Log("stored keywords " + string.Join(",", stored.shaderKeywords));
        Debug.Log("stored queue " + stored.renderQueue + " tag " + stored.GetTag("RenderType", false)
                  + " missing tag " + stored.GetTag("NoSuchTag", true, "fallback"));
        Debug.Log("undeclared " + F(stored.GetFloat("_Undeclared")) + " has " + stored.HasProperty("_Undeclared")
                  + " has color " + stored.HasProperty("_Color"));
    }

    void ChangeCases()
    {
        stored.SetColor("_Color", Col(0f, 0.25f, 1f, 0.5f));
        stored.SetFloat(Shader.PropertyToID("_Glossiness"), 0.75f);
        stored.mainTextureOffset = new Vector2 { x = 0.25f, y = 0.125f };
        Debug.Log("changed color " + C(stored.GetColor("_Color")) + " glossiness " + F(stored.GetFloat("_Glossiness"))
                  + " scale " + V(stored.mainTextureScale) + " offset " + V(stored.mainTextureOffset));
        stored.mainTexture = null;
        Debug.Log("texture cleared " + (stored.mainTexture == null));
        stored.mainTexture = checker;
        Debug.Log("texture set " + (stored.mainTexture == checker));

        stored.renderQueue = 2450;
        Debug.Log("custom queue " + stored.renderQueue);
        stored.SetOverrideTag("RenderType", "");
        Debug.Log("tag from shader " + stored.GetTag("RenderType", false));

        Material other = new Material(plain);
        Debug.Log("new " + other.name + " cutoff " + F(other.GetFloat("_Cutoff")) + " queue " + other.renderQueue);
        other.shader = stored.shader;
        Debug.Log("shader switched " + other.shader.name + " queue " + other.renderQueue + " has color " + other.HasProperty("_Color")
                  + " has cutoff " + other.HasProperty("_Cutoff"));
        Debug.Log("pass 1 set " + stored.SetPass(1));
        Debug.Log("pass 2 set " + stored.SetPass(2));
    }

    void CopyCases()
    {
        Material copy = new Material(stored);
        Debug.Log("copy " + copy.name + " color " + C(copy.color) + " keywords " + string.Join(",", copy.shaderKeywords)
                  + " queue " + copy.renderQueue);
        copy.SetFloat("_Glossiness", 0.5f);
        Debug.Log("copy glossiness " + F(copy.GetFloat("_Glossiness")) + " stored still " + F(stored.GetFloat("_Glossiness")));

        Material target = new Material(plain);
        target.CopyPropertiesFromMaterial(stored);
        Debug.Log("copied into " + target.shader.name + " color " + C(target.color));
        target.CopyPropertiesFromMaterial(null);
        Debug.Log("null source " + Raised(() => new Material((Material)null)));

        Material from = new Material(plain), to = new Material(plain), blend = new Material(plain);
        from.SetFloat("_Cutoff", 0f);
        to.SetFloat("_Cutoff", 1f);
        blend.Lerp(from, to, 0.25f);
        float quarter = blend.GetFloat("_Cutoff");
        blend.Lerp(from, to, 1.5f);
        Debug.Log("lerp " + F(quarter) + " clamped " + F(blend.GetFloat("_Cutoff")) + " null end " + Raised(() => blend.Lerp(from, null, 0.5f)));
    }

    void KeywordCases()
    {
        stored.EnableKeyword("_C_KEY");
        stored.DisableKeyword("_A_KEY");
        Debug.Log("keywords now " + string.Join(",", stored.shaderKeywords) + " enabled " + stored.IsKeywordEnabled("_C_KEY")
                  + " " + stored.IsKeywordEnabled("_A_KEY"));
        stored.shaderKeywords = new string[] { "_Z_KEY", "_Y_KEY" };
        Debug.Log("keywords set " + string.Join(",", stored.shaderKeywords));

        Debug.Log("global before " + Shader.IsKeywordEnabled("_GLOBAL_KEY"));
        Shader.EnableKeyword("_GLOBAL_KEY");
        Debug.Log("global enabled " + Shader.IsKeywordEnabled("_GLOBAL_KEY") + " material sees " + stored.IsKeywordEnabled("_GLOBAL_KEY"));
        Shader.DisableKeyword("_GLOBAL_KEY");
        Debug.Log("global disabled " + Shader.IsKeywordEnabled("_GLOBAL_KEY"));
        Shader.SetGlobalColor("_GlobalTint", Col(1f, 0f, 0f, 1f));
        Shader.SetGlobalFloat("_GlobalAmount", 2f);
        Shader.SetGlobalTexture("_GlobalTex", checker);
        Debug.Log("globals set");
    }

    void ThreadCases()
    {
        string colorCall = null, keywordCall = null;
        int colorID = Shader.PropertyToID("_Color");
        Thread worker = new Thread(() => {
            colorCall = Raised(() => stored.SetColor(colorID, Col(1f, 1f, 1f, 1f)));
            keywordCall = Raised(() => Shader.EnableKeyword("_WORKER_KEY"));
        });
        worker.Start();
        worker.Join();
        Debug.Log("thread SetColor: " + colorCall);
        Debug.Log("thread EnableKeyword: " + keywordCall);
        Debug.Log("after thread color " + C(stored.color) + " worker key " + Shader.IsKeywordEnabled("_WORKER_KEY"));
    }

    void Update()
    {
        Application.Quit();
    }
}
