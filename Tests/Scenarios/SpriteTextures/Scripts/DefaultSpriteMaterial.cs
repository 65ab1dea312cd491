using TolvaEngine;

// Gives every sprite renderer of the scene the material a sprite renderer made from a script
// starts with: the engine's default sprite material, which holds no texture.
public class DefaultSpriteMaterial : MonoBehaviour
{
    void Awake()
    {
        Object[] renderers = FindObjectsOfType(typeof(SpriteRenderer));
        GameObject probe = new GameObject("Probe");
        Material material = probe.AddComponent<SpriteRenderer>().sharedMaterial;
        Destroy(probe);
        Debug.Log("default sprite material " + material.name + ", texture " + (material.mainTexture == null ? "none" : material.mainTexture.name));
        foreach (Object renderer in renderers)
            ((SpriteRenderer)renderer).sharedMaterial = material;
        Debug.Log("sprites " + renderers.Length);
    }
}
