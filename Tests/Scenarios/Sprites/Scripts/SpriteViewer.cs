using TolvaEngine;

// What a script sees of a sprite and its renderer loaded from a scene.
public class SpriteViewer : MonoBehaviour
{
    public Sprite stored;

    static string Box(Bounds b)
    {
        return string.Format("center ({0:F2}, {1:F2}, {2:F2}) extents ({3:F2}, {4:F2}, {5:F2})",
                             b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z);
    }

    void Start()
    {
        Debug.Log("stored " + stored.GetType().Name + " " + stored.name);
        Renderer hero = GameObject.Find("Hero").GetComponent<Renderer>();
        Debug.Log("kind " + hero.GetType().Name + " materials " + hero.GetMaterialCount());
        Debug.Log("shadows " + hero.shadowCastingMode + " receive " + hero.receiveShadows + " probes " + hero.useLightProbes);
        Debug.Log("bounds " + Box(hero.bounds));
        hero.transform.position = new Vector3(-3, 2, 0);
        Debug.Log("moved " + Box(hero.bounds));
        SpriteRenderer added = new GameObject("Added").AddComponent<SpriteRenderer>();
        Material material = added.sharedMaterial;
        Debug.Log("added material " + material.name + " shader " + material.shader.name);
        Application.Quit();
    }
}
