using TolvaEngine;

// Fills a shader variant collection from script and warms it up.
public class Warmer : MonoBehaviour
{
    public Shader warm;

    const int ForwardBase = 4;

    void Start()
    {
        ShaderVariantCollection collection = new ShaderVariantCollection();
        var keyed = new ShaderVariantCollection.ShaderVariant(warm, ForwardBase, "KW_A");
        Debug.Log("new " + collection.shaderCount + " " + collection.variantCount + " warmed " + collection.isWarmedUp);
        Debug.Log("add " + collection.Add(keyed) + " again " + collection.Add(keyed));
        Debug.Log("padded name is the same " + collection.Add(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase, " KW_A\t")));
        Debug.Log("empty name is the plain variant " + collection.Add(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase, "")) + " "
                  + collection.Contains(new ShaderVariantCollection.ShaderVariant(warm, ForwardBase)));
        Debug.Log("pass type 12 " + collection.Add(new ShaderVariantCollection.ShaderVariant(warm, 12, "KW_A")) + " "
                  + collection.Contains(new ShaderVariantCollection.ShaderVariant(warm, 12, "KW_A")) + " "
                  + collection.Remove(new ShaderVariantCollection.ShaderVariant(warm, 12, "KW_A")));
        Debug.Log("no shader " + collection.Add(new ShaderVariantCollection.ShaderVariant(null, ForwardBase, "KW_A")));
        Debug.Log("counts " + collection.shaderCount + " " + collection.variantCount);

        collection.WarmUp();
        Debug.Log("warmed " + collection.isWarmedUp);
        Debug.Log("remove " + collection.Remove(keyed) + " again " + collection.Remove(keyed) + " warmed " + collection.isWarmedUp);
        collection.WarmUp();
        Debug.Log("warmed again " + collection.isWarmedUp + " counts " + collection.shaderCount + " " + collection.variantCount);
        collection.Clear();
        Debug.Log("cleared " + collection.shaderCount + " " + collection.variantCount + " warmed " + collection.isWarmedUp);
    }

    void Update()
    {
        Application.Quit();
    }
}
