using System;
using TolvaEngine;
using TolvaEngine.Rendering;

// What a script sees of renderers on a loaded scene without a camera: the stored settings, the
// bounds from the mesh and the transform, the switches, and the refusals of bad values.
public class RendererCases : MonoBehaviour
{
    static string Box(Bounds b)
    {
        return string.Format("center ({0:F1}, {1:F1}, {2:F1}) extents ({3:F1}, {4:F1}, {5:F1})",
                             b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z);
    }

    void Start()
    {
        Renderer square = GameObject.Find("Square").GetComponent<Renderer>();
        Debug.Log("kind " + square.GetType().Name + " enabled " + square.enabled + " visible " + square.isVisible);
        Debug.Log("materials " + square.GetMaterialCount() + " static batch " + square.isPartOfStaticBatch);
        Debug.Log("bounds " + Box(square.bounds));
        square.transform.position = new Vector3(10, 0, 0);
        Debug.Log("moved " + Box(square.bounds));

        Debug.Log("sorting " + square.sortingOrder + " layer " + square.sortingLayerID + " " + square.sortingLayerName);
        square.sortingOrder = 40000;
        Debug.Log("sorting clamped " + square.sortingOrder);
        square.sortingLayerName = "Background";
        Debug.Log("sorting layer by name " + square.sortingLayerID + " " + square.sortingLayerName);
        square.sortingLayerID = 999;
        Debug.Log("sorting layer kept " + square.sortingLayerID);
        Debug.Log("lightmap " + square.lightmapIndex + " realtime " + square.realtimeLightmapIndex);
        square.lightmapIndex = -1;
        Debug.Log("lightmap none " + square.lightmapIndex);
        square.lightmapIndex = 70000;
        Debug.Log("lightmap too large " + square.lightmapIndex);

        Debug.Log("shadows " + square.shadowCastingMode + " receive " + square.receiveShadows + " probes " + square.useLightProbes);
        square.shadowCastingMode = ShadowCastingMode.TwoSided;
        square.receiveShadows = false;
        Debug.Log("shadows now " + square.shadowCastingMode + " casts " + square.castShadows + " receive " + square.receiveShadows);
        try
        {
            square.shadowCastingMode = (ShadowCastingMode)5;
        }
        catch (ArgumentException e)
        {
            Debug.Log("bad mode: " + e.Message);
        }
        square.shadowCastingMode = ShadowCastingMode.ShadowsOnly;
        string casting = "shadows only casts " + square.castShadows;
        square.castShadows = false;
        casting += ", off " + square.shadowCastingMode + " casts " + square.castShadows;
        square.castShadows = true;
        Debug.Log(casting + ", on " + square.shadowCastingMode + " casts " + square.castShadows);

        square.enabled = false;
        Debug.Log("switched off " + square.enabled + " visible " + square.isVisible);
        square.enabled = true;

        Renderer bare = GameObject.Find("Bare").GetComponent<Renderer>();
        Debug.Log("bare enabled " + bare.enabled + " materials " + bare.GetMaterialCount() + " bounds " + Box(bare.bounds));
        Debug.Log("bare shared material is null " + (bare.sharedMaterial == null) + ", shared materials " + bare.sharedMaterials.Length);

        Material plain = square.sharedMaterial;
        Material[] shared = square.sharedMaterials;
        Debug.Log("shared " + plain.name + ", " + shared.Length + " slots, the second empty " + (shared[1] == null));
        Material own = square.material;
        Debug.Log("own copy " + own.name + " is shared now " + (square.sharedMaterial == own) + " again the same " + (square.material == own)
                  + " source kept " + (plain != own));
        Color tint; tint.r = 0.25f; tint.g = 0.5f; tint.b = 0.75f; tint.a = 1;
        own.color = tint;
        Debug.Log("the copy changes alone: copy " + own.color.g + " source " + plain.color.g);
        Material[] owns = square.materials;
        Debug.Log("own copies " + owns.Length + ": " + owns[0].name + ", the empty slot's " + (owns[1] != null));
        square.sharedMaterials = new Material[] { plain };
        Debug.Log("one slot again " + square.GetMaterialCount() + " " + square.sharedMaterial.name);
        square.sharedMaterial = null;
        Debug.Log("cleared " + (square.sharedMaterial == null) + " slots " + square.GetMaterialCount());
        try
        {
            square.materials = null;
        }
        catch (NullReferenceException e)
        {
            Debug.Log("null array: " + e.Message);
        }
    }

    void Update() { Application.Quit(); }
}
