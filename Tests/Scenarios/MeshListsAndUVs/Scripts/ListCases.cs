using System;
using System.Collections.Generic;
using System.Reflection;
using TolvaEngine;

// Builds a quad from lists (lists with room to spare: only their counts are read), reads its
// texture coordinates back into lists of two, three and four floats, and feeds bad lists and
// arrays to the calls behind the list methods. A mesh loaded not readable refuses them all.
public class ListCases : MonoBehaviour
{
    public Mesh panel;
    public Mesh packed;

    static string F(float v) { return v.ToString("0.##"); }
    static string V(Vector2 v) { return "(" + F(v.x) + " " + F(v.y) + ")"; }
    static string V(Vector3 v) { return "(" + F(v.x) + " " + F(v.y) + " " + F(v.z) + ")"; }
    static string V(Vector4 v) { return "(" + F(v.x) + " " + F(v.y) + " " + F(v.z) + " " + F(v.w) + ")"; }
    static string C(Color32 c) { return "(" + c.r + " " + c.g + " " + c.b + " " + c.a + ")"; }

    static string Join<T>(IList<T> items, Func<T, string> say)
    {
        string text = items.Count + ":";
        foreach (T item in items)
            text += " " + say(item);
        return text;
    }

    static List<T> Roomy<T>(params T[] items)
    {
        List<T> list = new List<T>(16);
        list.AddRange(items);
        return list;
    }

    // Calls a private internal call of Mesh and names the exception it raises.
    static void Hidden(Mesh mesh, string name, params object[] arguments)
    {
        MethodInfo method = typeof(Mesh).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static);
        try
        {
            method.Invoke(method.IsStatic ? null : mesh, arguments);
            Debug.Log(name + ": no exception");
        }
        catch (TargetInvocationException e)
        {
            Debug.Log(name + ": " + e.InnerException.GetType().Name + ": " + e.InnerException.Message);
        }
    }

    void Start()
    {
        Mesh mesh = new Mesh();
        mesh.name = "Built";
        mesh.SetVertices(Roomy(new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0)));
        mesh.SetTriangles(Roomy(0, 2, 1, 0, 3, 2), 0);
        mesh.SetNormals(Roomy(Vector3.back, Vector3.back, Vector3.back, Vector3.back));
        mesh.SetTangents(Roomy(new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, 1), new Vector4(1, 0, 0, 1)));
        mesh.SetColors(Roomy(Color.red, Color.green, Color.blue, Color.white));
        Debug.Log("vertices " + Join(mesh.vertices, V));
        Debug.Log("triangles " + Join(mesh.GetTriangles(0), t => t.ToString()) + ", sub-meshes " + mesh.subMeshCount);
        Debug.Log("normals " + Join(mesh.normals, V));
        Debug.Log("tangents " + Join(mesh.tangents, V));
        Debug.Log("colors32 " + Join(mesh.colors32, C));
        mesh.SetColors(Roomy(new Color32(10, 20, 30, 40), new Color32(50, 60, 70, 80), new Color32(90, 100, 110, 120), new Color32(130, 140, 150, 160)));
        Debug.Log("colors32 from Color32 " + Join(mesh.colors32, C));

        mesh.SetNormals(Roomy(Vector3.up, Vector3.up, Vector3.up));
        Debug.Log("normals after three " + Join(mesh.normals, V));
        mesh.SetTriangles(Roomy(0, 1, 2, 3), 0);
        Debug.Log("triangles after four " + Join(mesh.GetTriangles(0), t => t.ToString()));

        mesh.SetUVs(0, Roomy(new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1)));
        mesh.SetUVs(1, Roomy(new Vector3(0, 0, 0.5f), new Vector3(2, 0, 0.5f), new Vector3(2, 2, 0.5f), new Vector3(0, 2, 0.5f)));
        mesh.SetUVs(2, Roomy(new Vector4(1, 2, 3, 4), new Vector4(5, 6, 7, 8), new Vector4(9, 10, 11, 12), new Vector4(13, 14, 15, 16)));
        Debug.Log("uv " + Join(mesh.uv, V));
        List<Vector3> threes = new List<Vector3>();
        mesh.GetUVs(1, threes);
        Debug.Log("uv2 as three " + Join(threes, V));
        List<Vector2> twos = Roomy(new Vector2(7, 7), new Vector2(7, 7), new Vector2(7, 7), new Vector2(7, 7), new Vector2(7, 7), new Vector2(7, 7));
        mesh.GetUVs(1, twos);
        Debug.Log("uv2 as two " + Join(twos, V) + ", capacity kept " + (twos.Capacity == 16));
        List<Vector4> fours = new List<Vector4>();
        mesh.GetUVs(2, fours);
        Debug.Log("uv3 as four " + Join(fours, V));
        Debug.Log("uv3 property " + Join(mesh.uv3, V));
        mesh.GetUVs(3, fours);
        Debug.Log("uv4 absent: list " + fours.Count + ", property " + mesh.uv4.Length);
        mesh.uv4 = new Vector2[] { new Vector2(4, 0), new Vector2(4, 1), new Vector2(4, 2), new Vector2(4, 3) };
        mesh.GetUVs(3, twos);
        Debug.Log("uv4 set " + Join(twos, V));
        mesh.SetUVs(3, (List<Vector2>)null);
        Debug.Log("uv4 cleared " + mesh.uv4.Length);
        try { mesh.SetUVs(4, twos); } catch (ArgumentException e) { Debug.Log("set 4: " + e.GetType().Name); }
        try { mesh.GetUVs(0, (List<Vector2>)null); } catch (ArgumentNullException e) { Debug.Log("no list: " + e.GetType().Name + " for " + e.ParamName); }

        Hidden(mesh, "SetUVsInternal", new Vector2[3], 0, 2, 4);
        Hidden(mesh, "SetUVsInternal", new Vector2[4], 0, 3, 4);
        Hidden(mesh, "SetUVsInternal", new Vector2[4], 0, 2, -1);
        Hidden(mesh, "GetUVsInternal", new Vector2[2], 0, 2);
        Hidden(mesh, "GetUVsInternal", new Vector4[4], 0, 2);
        Hidden(mesh, "ResizeList", new List<Vector2>(2), 10);
        Hidden(mesh, "ResizeList", new List<Vector2>(2), -1);
        Hidden(mesh, "ResizeList", null, 1);
        Debug.Log("uv kept " + Join(mesh.uv, V));

        List<Vector3> lying = Roomy(Vector3.one);
        typeof(List<Vector3>).GetField("_size", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(lying, 100);
        mesh.SetVertices(lying);
        Debug.Log("vertices kept " + mesh.vertexCount);
        typeof(List<Vector3>).GetField("_items", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(lying, null);
        mesh.SetVertices(lying);
        Debug.Log("vertices kept without items " + mesh.vertexCount);

        mesh.Optimize();
        Debug.Log("optimized: " + Join(mesh.GetTriangles(0), t => t.ToString()) + ", readable " + mesh.isReadable + ", can access " + mesh.canAccess);
        mesh.UploadMeshData(false);
        Debug.Log("uploaded, kept: readable " + mesh.isReadable + ", vertices " + mesh.vertices.Length);
        mesh.UploadMeshData(true);
        Debug.Log("uploaded, released: readable " + mesh.isReadable + ", can access " + mesh.canAccess);
        Debug.Log("vertices after release " + mesh.vertices.Length);

        Debug.Log("packed vertices " + Join(packed.vertices, V) + ", normals " + Join(packed.normals, V) + ", tangents " + Join(packed.tangents, V));

        List<Vector3> many = new List<Vector3>(new Vector3[65536]);
        Mesh large = new Mesh();
        large.SetVertices(many);
        Debug.Log("65536 vertices: " + large.vertexCount);
        many.RemoveAt(0);
        large.SetVertices(many);
        Debug.Log("65535 vertices: " + large.vertexCount);

        Debug.Log("panel readable " + panel.isReadable + ", can access " + panel.canAccess);
        panel.SetVertices(Roomy(Vector3.zero, Vector3.one, Vector3.up, Vector3.right));
        panel.SetNormals(Roomy(Vector3.up));
        panel.SetTangents(Roomy(Vector4.one));
        panel.SetColors(Roomy(Color.red));
        panel.SetColors(Roomy(new Color32(1, 2, 3, 4)));
        panel.SetTriangles(Roomy(0, 1, 2), 0);
        panel.SetUVs(0, twos);
        panel.GetUVs(0, twos);
        Debug.Log("panel uv list " + twos.Count);
        panel.RecalculateBounds();
        panel.RecalculateNormals();
        Debug.Log("panel indices " + panel.GetIndices(0).Length + ", triangles " + panel.triangles.Length);
        panel.SetIndices(new int[] { 0, 1 }, MeshTopology.Lines, 0);
        panel.subMeshCount = -1;
        Debug.Log("panel sub-meshes " + panel.subMeshCount + ", vertices " + panel.vertexCount);
        Application.Quit();
    }
}
