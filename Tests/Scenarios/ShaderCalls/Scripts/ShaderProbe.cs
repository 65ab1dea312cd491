using TolvaEngine;

// Reads what the shader bindings offer of two shaders the scene stores, one usable and one whose
// text does not parse, and looks shaders up by name, the player's built-in ones among them.
public class ShaderProbe : MonoBehaviour
{
    public Shader good;
    public Shader broken;

    void Start()
    {
        Debug.Log("good " + good.name + " supported " + good.isSupported + " queue " + good.renderQueue + " lod "
                  + good.maximumLOD);
        good.maximumLOD = 200;
        Debug.Log("good lod now " + good.maximumLOD);
        Debug.Log("broken " + broken.name + " supported " + broken.isSupported);

        Debug.Log("global lod " + Shader.globalMaximumLOD);
        Shader.globalMaximumLOD = 150;
        Debug.Log("global lod now " + Shader.globalMaximumLOD);

        Debug.Log("missing is null " + (Shader.Find("No/Such/Shader") == null));
        Debug.Log("null name is null " + (Shader.Find(null) == null));
        Shader clear = Shader.Find("Hidden/Internal-Clear");
        Debug.Log("built-in " + (clear != null ? clear.name + " supported " + clear.isSupported : "missing"));
        Debug.Log("by another case " + (Shader.Find("hidden/internal-clear") == null));
        int color = Shader.PropertyToID("_Color");
        Debug.Log("ids same " + (color == Shader.PropertyToID("_Color")) + " distinct " + (color != Shader.PropertyToID("_MainTex")));
    }

    void Update()
    {
        Application.Quit();
    }
}
