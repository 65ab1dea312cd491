using System;
using ScenarioKit;
using TolvaEngine;

// Combines the renderers below the root "Batch" into a static batch and one loose renderer into a
// batch placed in the world, and reads the frame before and after. An orthographic camera of
// size 3 at z = -10 sees x -4..4, y -3..3 on a 320 x 240 frame: world (x, y) is pixel
// (160 + 40 x, 120 + 40 y). Each renderer draws a unit square from its position (Pair: its left
// half green, its right half blue, two sub-meshes), so its centre is at its position + 0.5.
// The batched frame is the frame before. Then the root moves down by 1 and RedA's own transform moves up to y = 2: what
// RedA draws follows the root alone.
public class Batcher : MonoBehaviour
{
    public GameObject batchRoot;
    public GameObject loose;
    int m_Frame;
    string m_Before;
    string m_Batched;
    string m_After;

    // A unit square from the origin, drawn from both sides; with two sub-meshes, one a half.
    static Mesh Square(string name, bool halves)
    {
        Mesh mesh = new Mesh();
        mesh.name = name;
        if (!halves)
        {
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };
            return mesh;
        }
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0.5f, 0, 0), new Vector3(0.5f, 1, 0), new Vector3(0, 1, 0),
                                        new Vector3(0.5f, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0.5f, 1, 0) };
        mesh.subMeshCount = 2;
        mesh.SetTriangles(new int[] { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 }, 0);
        mesh.SetTriangles(new int[] { 4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 7, 6 }, 1);
        return mesh;
    }

    static Renderer R(string name) { return GameObject.Find(name).GetComponent<Renderer>(); }

    static void Say(string name)
    {
        Renderer renderer = R(name);
        Mesh mesh = renderer.GetComponent<MeshFilter>().sharedMesh;
        Transform root = renderer.staticBatchRootTransform;
        Debug.Log(name + " batched " + renderer.isPartOfStaticBatch + ", root " + (root != null ? root.name : "none") + ", mesh " + mesh.name
                  + ", readable " + mesh.isReadable);
    }

    static void Pixels(Texture2D frame, string when, params int[] points)
    {
        string text = when + ":";
        for (int i = 0; i + 1 < points.Length; i += 2)
            text += " (" + points[i] + " " + points[i + 1] + ") " + PixelLog.Describe(frame.GetPixel(points[i], points[i + 1])) + ";";
        Debug.Log(text);
    }

    static Texture2D Load(string path)
    {
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("frame read " + FrameFile.Load(path, frame));
        return frame;
    }

    void Start()
    {
        Mesh square = Square("Square", false);
        foreach (string name in new string[] { "RedA", "RedB", "Off", "Loose" })
            GameObject.Find(name).GetComponent<MeshFilter>().sharedMesh = square;
        GameObject.Find("Pair").GetComponent<MeshFilter>().sharedMesh = Square("Halves", true);
        Mesh locked = Square("Locked square", false);
        locked.UploadMeshData(true);
        GameObject.Find("Locked").GetComponent<MeshFilter>().sharedMesh = locked;
        R("Off").enabled = false;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
        {
            m_Before = FrameFile.Capture("before.png");
        }
        else if (m_Frame == 4)
        {
            Texture2D before = Load(m_Before);
            Pixels(before, "before", 60, 180, 140, 180, 210, 180, 230, 180, 60, 60, 140, 60, 220, 60);

            StaticBatchingUtility.Combine(batchRoot);
            foreach (string name in new string[] { "RedA", "RedB", "Pair", "Locked", "Off", "Loose" })
                Say(name);
            Mesh combined = R("RedA").GetComponent<MeshFilter>().sharedMesh;
            Debug.Log("one batch " + (R("RedA").staticBatchIndex != 0 && R("RedA").staticBatchIndex == R("RedB").staticBatchIndex
                                      && R("RedB").staticBatchIndex == R("Pair").staticBatchIndex)
                      + ", sub-meshes " + combined.subMeshCount + ", vertices read " + combined.vertices.Length);

            StaticBatchingUtility.Combine(new GameObject[] { loose, null, loose }, null);
            Say("Loose");
            StaticBatchingUtility.Combine(batchRoot);
            Debug.Log("again: the same mesh " + (R("RedB").GetComponent<MeshFilter>().sharedMesh == combined) + ", sub-meshes " + combined.subMeshCount);
            Debug.Log("no root: " + Listing.Raised(() => StaticBatchingUtility.Combine(null)));
            Debug.Log("no objects: " + Listing.Raised(() => StaticBatchingUtility.Combine(null, batchRoot)));
        }
        else if (m_Frame == 6)
        {
            m_Batched = FrameFile.Capture("batched.png");
        }
        else if (m_Frame == 8)
        {
            Texture2D batched = Load(m_Batched);
            Pixels(batched, "batched", 60, 180, 140, 180, 210, 180, 230, 180, 60, 60, 140, 60, 220, 60);
            batchRoot.transform.position = new Vector3(0, -1, 0);
            R("RedA").transform.position = new Vector3(-3, 2, 0);
        }
        else if (m_Frame == 10)
        {
            m_After = FrameFile.Capture("after.png");
        }
        else if (m_Frame == 12)
        {
            Texture2D after = Load(m_After);
            Pixels(after, "after", 60, 140, 60, 180, 60, 220, 140, 140, 210, 140, 230, 140, 60, 20, 220, 60);
            Application.Quit();
        }
    }
}
