using TolvaEngine;

// Combines script-made quads into one mesh and reports what came out: counts, bounds, triangles
// and filled-in normals; then the refusals and warnings of bad inputs, a mesh that is not
// readable, and the additional vertex streams of a mesh renderer.
public class Combiner : MonoBehaviour
{
    static Vector3 V(float x, float y, float z)
    {
        Vector3 v; v.x = x; v.y = y; v.z = z;
        return v;
    }

    static string Describe(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    static string Describe(Mesh m)
    {
        Bounds b = m.bounds;
        return m.name + ": " + m.vertexCount + " vertices, " + m.subMeshCount + " sub-meshes, " + m.triangles.Length +
               " indices, center " + Describe(b.m_Center) + " extents " + Describe(b.m_Extents);
    }

    static string Join(int[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, i => i.ToString()));
    }

    // The unit square in the z = 0 plane, from the origin to (1, 1), its two triangles facing -z.
    static Mesh Quad(string name, bool withNormals)
    {
        Mesh quad = new Mesh();
        quad.name = name;
        quad.vertices = new Vector3[] { V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0) };
        if (withNormals)
            quad.normals = new Vector3[] { V(0, 0, -1), V(0, 0, -1), V(0, 0, -1), V(0, 0, -1) };
        quad.triangles = new int[] { 0, 3, 2, 0, 2, 1 };
        return quad;
    }

    static CombineInstance Part(Mesh mesh, int subMesh, Matrix4x4 transform)
    {
        CombineInstance part = new CombineInstance();
        part.mesh = mesh;
        part.subMeshIndex = subMesh;
        part.transform = transform;
        return part;
    }

    static Matrix4x4 Move(Vector3 position, Vector3 scale)
    {
        return Matrix4x4.TRS(position, Quaternion.identity, scale);
    }

    void Start()
    {
        Mesh a = Quad("QuadA", true), b = Quad("QuadB", false);
        CombineInstance moved = Part(a, 0, Move(V(2, 0, 0), V(1, 1, 1)));
        CombineInstance mirrored = Part(b, 0, Move(V(0, 0, 5), V(-1, 1, 1)));
        Debug.Log("part mesh " + moved.mesh.name + " sub-mesh " + moved.subMeshIndex);

        Mesh combined = new Mesh();
        combined.name = "Combined";
        combined.CombineMeshes(new CombineInstance[] { moved, mirrored });
        Debug.Log("merged " + Describe(combined));
        Debug.Log("merged triangles " + Join(combined.triangles));
        Vector3[] normals = combined.normals;
        Debug.Log("normals " + Describe(normals[0]) + " " + Describe(normals[4]));

        combined.CombineMeshes(new CombineInstance[] { moved, mirrored }, false);
        Debug.Log("apart " + Describe(combined));
        Debug.Log("apart sub-mesh 1 " + Join(combined.GetTriangles(1)));

        combined.CombineMeshes(new CombineInstance[] { moved, mirrored }, true, false);
        Debug.Log("unmoved " + Describe(combined));

        combined.CombineMeshes(new CombineInstance[] { moved, Part(combined, 0, Matrix4x4.identity) });
        Debug.Log("after combining into an input " + Describe(combined));

        combined.CombineMeshes(new CombineInstance[] { Part(a, 5, Matrix4x4.identity), Part(null, 0, Matrix4x4.identity), moved });
        Debug.Log("bad parts left out " + Describe(combined));

        Mesh big = new Mesh();
        big.name = "Big";
        big.vertices = new Vector3[40000];
        big.triangles = new int[] { 0, 1, 2 };
        combined.CombineMeshes(new CombineInstance[] { Part(big, 0, Matrix4x4.identity), Part(big, 0, Matrix4x4.identity) });
        Debug.Log("after too many " + Describe(combined));

        try
        {
            combined.CombineMeshes(null);
            Debug.Log("no parts at all accepted");
        }
        catch (System.ArgumentNullException e)
        {
            Debug.Log("no parts at all: " + e.GetType().Name + " for " + e.ParamName);
        }

        a.SetTriangles(new int[] { 0, 1 }, 0);
        Debug.Log("QuadA keeps " + Join(a.GetTriangles(0)));

        Mesh panel = GetComponent<MeshFilter>().sharedMesh;
        Debug.Log("panel readable " + panel.isReadable + ", vertices read " + panel.vertices.Length);
        combined.CombineMeshes(new CombineInstance[] { Part(panel, 0, Matrix4x4.identity), moved });
        Debug.Log("without the panel " + Describe(combined));

        MeshRenderer renderer = GetComponent<MeshRenderer>();
        Debug.Log("streams at first " + (renderer.additionalVertexStreams == null));
        renderer.additionalVertexStreams = b;
        Debug.Log("streams set " + (renderer.additionalVertexStreams == b));
        renderer.additionalVertexStreams = null;
        Debug.Log("streams cleared " + (renderer.additionalVertexStreams == null));

        MeshFilter filter = GetComponent<MeshFilter>();
        filter.mesh = null;
        Bounds box = renderer.bounds;
        Debug.Log("filter cleared " + (filter.sharedMesh == null) + ", renderer box center " + Describe(box.m_Center) + " extents " +
                  Describe(box.m_Extents));
    }

    void Update()
    {
        Application.Quit();
    }
}
