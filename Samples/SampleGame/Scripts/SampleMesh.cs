using System.Collections.Generic;
using TolvaEngine;

// Builds the banner beside the crate from code: a cloth and a trim, each a quad with texture
// coordinates, colours, one bone's weights and (the cloth) a "Wave" blend shape that would bend
// its free edge. Normals and bounds are recalculated, then both parts are combined into the
// game object's mesh, one sub-mesh each, drawn with the renderer's two materials.
public class SampleMesh : MonoBehaviour
{
    // A unit quad in the x-y plane from the origin; every vertex takes the colour and the texture
    // coordinate u given (v runs from 0 at the bottom to 1 at the top).
    static Mesh Quad(string name, Color colour, float u)
    {
        Mesh mesh = new Mesh();
        mesh.name = name;
        mesh.SetVertices(new List<Vector3> { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) });
        mesh.SetTriangles(new List<int> { 0, 2, 1, 0, 3, 2 }, 0);
        mesh.SetUVs(0, new List<Vector2> { new Vector2(u, 0), new Vector2(u, 0), new Vector2(u, 1), new Vector2(u, 1) });
        mesh.colors = new Color[] { colour, colour, colour, colour };
        BoneWeight weight = new BoneWeight();
        weight.weight0 = 1;
        mesh.boneWeights = new BoneWeight[] { weight, weight, weight, weight };
        mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity };
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
        return mesh;
    }

    static CombineInstance Part(Mesh mesh, Vector3 offset)
    {
        CombineInstance part = new CombineInstance();
        part.mesh = mesh;
        part.transform = Matrix4x4.TRS(offset, Quaternion.identity, Vector3.one);
        return part;
    }

    void Start()
    {
        Mesh cloth = Quad("Banner cloth", Color.white, 1);
        Vector3 wave = new Vector3(0, 0, 0.2f);
        cloth.AddBlendShapeFrame("Wave", 100, new Vector3[] { Vector3.zero, wave, wave, Vector3.zero }, null, null);
        Mesh trim = Quad("Banner trim", new Color(1, 1, 0.5f, 1), 0);

        Mesh banner = new Mesh();
        banner.name = "Banner";
        banner.CombineMeshes(new CombineInstance[] { Part(cloth, Vector3.up), Part(trim, Vector3.zero) }, false, true);
        GetComponent<MeshFilter>().sharedMesh = banner;
        Bounds bounds = banner.bounds;
        Debug.Log("SampleMesh: built " + banner.name + " of " + banner.vertexCount + " vertices in " + banner.subMeshCount + " sub-meshes, bounds "
                  + bounds.center + " to " + bounds.extents + ", " + banner.boneWeights.Length + " bone weights, cloth blend shapes "
                  + cloth.blendShapeCount);
        Destroy(cloth);
        Destroy(trim);
    }
}
