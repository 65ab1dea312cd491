using System;
using TolvaEngine;

// Reads and changes a loaded billboard asset through its renderer: its size, counts and material,
// the bounds its renderer takes from it, and the preview and render meshes made from it.
public class BillboardCalls : MonoBehaviour
{
    public BillboardRenderer tree;
    int frame;

    static string Describe(Bounds b)
    {
        return "centre " + b.m_Center.x + " " + b.m_Center.y + " " + b.m_Center.z + ", extent " + b.m_Extents.x + " " + b.m_Extents.y + " " + b.m_Extents.z;
    }

    static string Join(int[] values, int first)
    {
        string text = "";
        for (int i = first; i < values.Length; ++i)
            text += (i > first ? " " : "") + values[i];
        return text;
    }

    void Update()
    {
        if (++frame != 3)
            return;
        BillboardAsset asset = tree.billboard;
        Debug.Log("asset " + asset.name + ": size " + asset.width + " " + asset.height + " " + asset.bottom + ", images " + asset.imageCount +
                  ", vertices " + asset.vertexCount + ", indices " + asset.indexCount + ", material " + asset.material.name);
        Debug.Log("bounds " + Describe(tree.bounds));
        asset.width = 3;
        Debug.Log("3 wide: width " + asset.width + ", bounds " + Describe(tree.bounds));

        Material bark = asset.material;
        asset.material = null;
        Debug.Log("material cleared " + (asset.material == null));
        asset.material = bark;
        Debug.Log("material back " + asset.material.name);

        tree.billboard = null;
        Debug.Log("no asset " + (tree.billboard == null) + ", bounds " + Describe(tree.bounds));
        tree.billboard = asset;
        Debug.Log("asset back " + tree.billboard.name + ", bounds " + Describe(tree.bounds));

        Mesh preview = new Mesh();
        asset.MakePreviewMesh(preview);
        Vector3 corner = preview.vertices[1];
        Vector3 back = preview.normals[5];
        Debug.Log("preview: vertices " + preview.vertexCount + ", corner " + corner.x + " " + corner.y + " " + corner.z + ", back normal " +
                  back.x + " " + back.y + " " + back.z + ", indices " + preview.triangles.Length + ", back faces " + Join(preview.triangles, 6));

        Mesh render = new Mesh();
        asset.MakeRenderMesh(render, 0.25f, 0.5f, 0.75f);
        Vector3 origin = render.vertices[2];
        Color32 colour = render.colors32[2];
        Vector2 shape = render.uv[2];
        Vector2 values = render.uv2[2];
        Debug.Log("render: vertices " + render.vertexCount + ", position " + origin.x + " " + origin.y + " " + origin.z + ", colour " + colour.r +
                  " " + colour.g + " " + colour.b + " " + colour.a + ", shape " + shape.x + " " + shape.y + ", values " + values.x + " " + values.y +
                  ", triangles " + Join(render.triangles, 0));

        try
        {
            asset.MakePreviewMesh(null);
            Debug.Log("null mesh taken");
        }
        catch (NullReferenceException)
        {
            Debug.Log("null mesh refused");
        }
        Application.Quit();
    }
}
