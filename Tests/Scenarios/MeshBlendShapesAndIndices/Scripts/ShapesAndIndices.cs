using System;
using TolvaEngine;

// A script builds a square mesh, gives it blend shapes and reads them back, draws a second
// sub-mesh as lines, and meets the refusals of bad shape, frame and sub-mesh arguments; the
// player accepts and ignores gizmo drawing of the mesh.
public class ShapesAndIndices : MonoBehaviour
{
    static string Join(int[] values)
    {
        string[] texts = new string[values.Length];
        for (int i = 0; i < values.Length; ++i)
            texts[i] = values[i].ToString();
        return "[" + string.Join(" ", texts) + "]";
    }

    static string Join(Vector3[] values)
    {
        string text = "";
        foreach (Vector3 v in values)
            text += string.Format(" ({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
        return text.Trim();
    }

    static Vector3[] Deltas(int vertex, Vector3 delta)
    {
        Vector3[] deltas = new Vector3[4];
        deltas[vertex] = delta;
        return deltas;
    }

    static void Refused(string what, Action call)
    {
        try
        {
            call();
            Debug.Log(what + " accepted");
        }
        catch (ArgumentException e)
        {
            Debug.Log(what + ": " + e.Message);
        }
    }

    void Start()
    {
        Mesh mesh = new Mesh();
        mesh.name = "Square";
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        Debug.Log("shapes " + mesh.blendShapeCount + " smile at " + mesh.GetBlendShapeIndex("Smile"));

        mesh.AddBlendShapeFrame("Smile", 50, Deltas(1, new Vector3(0, 1, 0)), null, null);
        mesh.AddBlendShapeFrame("Smile", 100, Deltas(3, new Vector3(0.5f, 0, 0)), Deltas(3, new Vector3(0, 0, 1)), null);
        mesh.AddBlendShapeFrame("Blink", 100, Deltas(2, new Vector3(0.000001f, 0, 0)), null, null);
        Debug.Log("shapes " + mesh.blendShapeCount + ": " + mesh.GetBlendShapeName(0) + " frames " + mesh.GetBlendShapeFrameCount(0)
                  + " weights " + mesh.GetBlendShapeFrameWeight(0, 0) + " " + mesh.GetBlendShapeFrameWeight(0, 1) + ", "
                  + mesh.GetBlendShapeName(1) + " at " + mesh.GetBlendShapeIndex("Blink") + " frames " + mesh.GetBlendShapeFrameCount(1)
                  + " weight " + mesh.GetBlendShapeFrameWeight(1, 0));

        Vector3[] positions = new Vector3[4];
        Vector3[] normals = new Vector3[4];
        mesh.GetBlendShapeFrameVertices(0, 0, positions, normals, null);
        Debug.Log("smile 0 positions " + Join(positions) + " normals " + Join(normals));
        mesh.GetBlendShapeFrameVertices(0, 1, positions, normals, null);
        Debug.Log("smile 1 positions " + Join(positions) + " normals " + Join(normals));
        mesh.GetBlendShapeFrameVertices(1, 0, positions, null, null);
        Debug.Log("blink positions " + Join(positions));

        Refused("earlier name", () => mesh.AddBlendShapeFrame("Smile", 200, new Vector3[4], null, null));
        Refused("same weight", () => mesh.AddBlendShapeFrame("Blink", 100, new Vector3[4], null, null));
        Refused("short deltas", () => mesh.AddBlendShapeFrame("Wink", 10, new Vector3[3], null, null));
        Refused("short normals", () => mesh.AddBlendShapeFrame("Wink", 10, new Vector3[4], new Vector3[5], null));
        Refused("shape 2", () => mesh.GetBlendShapeName(2));
        Refused("shape -1", () => mesh.GetBlendShapeFrameCount(-1));
        Refused("frame 2", () => mesh.GetBlendShapeFrameWeight(0, 2));
        Refused("short output", () => mesh.GetBlendShapeFrameVertices(0, 0, new Vector3[2], null, null));
        Debug.Log("after refusals shapes " + mesh.blendShapeCount + " smile frames " + mesh.GetBlendShapeFrameCount(0));
        mesh.ClearBlendShapes();
        Debug.Log("cleared shapes " + mesh.blendShapeCount + " smile at " + mesh.GetBlendShapeIndex("Smile"));

        mesh.subMeshCount = 2;
        mesh.SetIndices(new int[] { 0, 1, 2, 3 }, MeshTopology.Lines, 1);
        Debug.Log("sub-meshes " + mesh.subMeshCount + " topologies " + mesh.GetTopology(0) + " " + mesh.GetTopology(1)
                  + " indices " + Join(mesh.GetIndices(0)) + " " + Join(mesh.GetIndices(1)));
        Debug.Log("lines as triangles " + Join(mesh.GetTriangles(1)) + ", all triangles " + Join(mesh.triangles));
        Debug.Log("topology 2 " + mesh.GetTopology(2));
        Debug.Log("topology -1 " + mesh.GetTopology(-1));
        mesh.SetIndices(new int[] { 0, 1, 9 }, MeshTopology.Triangles, 1);
        Debug.Log("kept " + mesh.GetTopology(1) + " " + Join(mesh.GetIndices(1)));

        mesh.vertices = new Vector3[] { new Vector3(-2, 0, 0), new Vector3(-2, 4, 0), new Vector3(2, 4, 1), new Vector3(2, 0, 1) };
        mesh.RecalculateBounds();
        Bounds b = mesh.bounds;
        Debug.Log(string.Format("recalculated center ({0:F1}, {1:F1}, {2:F1}) extents ({3:F1}, {4:F1}, {5:F1})",
                                b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z));

        Debug.Log("bone weights " + mesh.boneWeights.Length + " bind poses " + mesh.bindposes.Length);
        BoneWeight[] weights = new BoneWeight[4];
        for (int i = 0; i < 4; ++i)
        {
            weights[i].weight0 = 0.75f;
            weights[i].weight1 = 0.25f;
            weights[i].boneIndex0 = i % 2;
            weights[i].boneIndex1 = 1 - i % 2;
        }
        mesh.boneWeights = weights;
        mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.TRS(new Vector3(0, -1, 0), Quaternion.identity, Vector3.one) };
        BoneWeight w3 = mesh.boneWeights[3];
        Matrix4x4 pose1 = mesh.bindposes[1];
        Debug.Log("bone weights " + mesh.boneWeights.Length + " vertex 3: " + w3.weight0 + " of " + w3.boneIndex0 + ", " + w3.weight1 + " of " + w3.boneIndex1
                  + "; bind poses " + mesh.bindposes.Length + " second moves y by " + pose1.m13);
        mesh.boneWeights = new BoneWeight[3];
        Debug.Log("short weights kept " + mesh.boneWeights.Length);

        Mesh combined = new Mesh();
        CombineInstance[] parts = new CombineInstance[2];
        parts[0].mesh = mesh;
        parts[0].transform = Matrix4x4.identity;
        parts[1].mesh = null;
        parts[1].transform = Matrix4x4.identity;
        combined.CombineMeshes(parts, true, true);
        Debug.Log("combined vertices " + combined.vertexCount);

        Gizmos.DrawMesh(mesh);
        Gizmos.DrawMesh(mesh, 1, new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
        Gizmos.DrawWireMesh(mesh, new Vector3(1, 2, 3), Quaternion.identity, new Vector3(2, 2, 2));
        Gizmos.DrawWireMesh(null);
        Debug.Log("gizmo meshes accepted");
    }

    void Update() { Application.Quit(); }
}
