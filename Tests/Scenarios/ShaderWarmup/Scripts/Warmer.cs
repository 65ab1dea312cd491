using TolvaEngine;

// Warms up the variant collection the scene stores, then every variant of every loaded shader.
public class Warmer : MonoBehaviour
{
    public Shader warm;
    public ShaderVariantCollection collection;

    const int ForwardBase = 4;

    void Start()
    {
        Debug.Log("stored " + collection.name + " counts " + collection.shaderCount + " " + collection.variantCount
                  + " keyed " + collection.Contains(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase, "KW_A"))
                  + " plain " + collection.Contains(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase))
                  + " other " + collection.Contains(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase, "KW_B"))
                  + " warmed " + collection.isWarmedUp);
        collection.WarmUp();
        Debug.Log("warmed " + collection.isWarmedUp);
        Shader.WarmupAllShaders();
        Application.Quit();
    }
}
