using System.IO;
using TolvaEngine;

// Builds a house of seven vertices in a script: a square wall with a red, green, blue and white
// corner under a grey roof triangle. The mesh filter shares it, then hands out its own copy, whose
// roof the script paints yellow; the copy is what the renderer draws. A second house beside it is
// grey all over, and its renderer's additional vertex streams (a mesh of the same vertices with
// the first house's colours) colour it. The frame is captured and the game quits.
public class HouseBuilder : MonoBehaviour
{
    int frames;
    string path;

    static string Describe(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    static string Describe(Bounds b)
    {
        return "center " + Describe(b.m_Center) + " extents " + Describe(b.m_Extents);
    }

    static Color Rgb(float r, float g, float b)
    {
        Color c; c.r = r; c.g = g; c.b = b; c.a = 1;
        return c;
    }

    static Vector3 Point(float x, float y)
    {
        Vector3 v; v.x = x; v.y = y; v.z = 0;
        return v;
    }

    void Start()
    {
        Mesh house = new Mesh();
        house.name = "House";
        house.vertices = new Vector3[] { Point(-1, -1), Point(1, -1), Point(1, 1), Point(-1, 1), Point(-1.2f, 1), Point(0, 2), Point(1.2f, 1) };
        Color grey = Rgb(0.5f, 0.5f, 0.5f);
        house.colors = new Color[] { Rgb(1, 0, 0), Rgb(0, 1, 0), Rgb(0, 0, 1), Rgb(1, 1, 1), grey, grey, grey };
        house.triangles = new int[] { 0, 3, 2, 0, 2, 1, 4, 5, 6 };
        house.RecalculateBounds();
        Debug.Log("built " + house.vertexCount + " vertices, " + house.triangles.Length + " indices, " + house.subMeshCount +
                  " sub-mesh, " + Describe(house.bounds));
        Debug.Log("sub-mesh 0 " + string.Join(" ", System.Array.ConvertAll(house.GetTriangles(0), i => i.ToString())));

        MeshFilter filter = GetComponent<MeshFilter>();
        Debug.Log("filter starts empty " + (filter.sharedMesh == null));
        filter.sharedMesh = house;
        Debug.Log("filter shares it " + (filter.sharedMesh == house) + ", renderer " + Describe(GetComponent<Renderer>().bounds));

        Mesh own = filter.mesh;
        Debug.Log("own copy '" + own.name + "', a new mesh " + (own != house) + ", now shared " + (filter.sharedMesh == own) +
                  ", kept " + (filter.mesh == own));
        Color[] colours = own.colors;
        Color yellow = Rgb(1, 0.9f, 0);
        colours[4] = colours[5] = colours[6] = yellow;
        own.colors = colours;
        Debug.Log("roof colour: copy " + own.colors[5].g.ToString("0.00") + ", original " + house.colors[5].g.ToString("0.00"));

        Mesh plain = new Mesh();
        plain.vertices = house.vertices;
        plain.colors = new Color[] { grey, grey, grey, grey, grey, grey, grey };
        plain.triangles = house.triangles;
        plain.RecalculateBounds();
        Mesh streams = new Mesh();
        streams.vertices = house.vertices;
        streams.colors = house.colors;
        GameObject second = GameObject.Find("Streams");
        second.GetComponent<MeshFilter>().sharedMesh = plain;
        MeshRenderer renderer = second.GetComponent<MeshRenderer>();
        renderer.additionalVertexStreams = streams;
        Debug.Log("streams set " + (renderer.additionalVertexStreams == streams));
    }

    void Update()
    {
        ++frames;
        if (frames == 1)
        {
            path = Path.Combine(Application.persistentDataPath, "house.png");
            Application.CaptureScreenshot(path);
        }
        else if (frames == 2)
        {
            Debug.Log("house frame written " + File.Exists(path));
            Application.Quit();
        }
    }
}
