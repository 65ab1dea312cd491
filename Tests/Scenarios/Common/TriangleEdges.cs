using TolvaEngine;

namespace ScenarioKit
{
// A white triangle, one world unit a pixel, (60.2, 30.3), (140.9, 210.6), (260.7, 30.3), and the
// grey of four pixels across its left and right edges on four rows of a captured frame.
public static class TriangleEdges
{
    // Rows and the first column of each edge's four pixels.
    static readonly int[] kRows = { 30, 60, 150, 190 };
    static readonly int[] kLeft = { 59, 72, 113, 130 };
    static readonly int[] kRight = { 258, 239, 179, 153 };

    static Vector3 Point(float x, float y)
    {
        Vector3 v; v.x = x; v.y = y; v.z = 0;
        return v;
    }

    public static void Build(MeshFilter filter)
    {
        Mesh triangle = new Mesh();
        triangle.vertices = new Vector3[] { Point(60.2f, 30.3f), Point(140.9f, 210.6f), Point(260.7f, 30.3f) };
        Color white; white.r = 1; white.g = 1; white.b = 1; white.a = 1;
        triangle.colors = new Color[] { white, white, white };
        triangle.triangles = new int[] { 0, 1, 2 };
        triangle.RecalculateBounds();
        filter.sharedMesh = triangle;
    }

    // Four pixels from column x on row y; a pixel whose channels differ shows them all.
    static string Run(Texture2D frame, int x, int y)
    {
        string text = "";
        for (int i = 0; i < 4; ++i)
        {
            Color c = frame.GetPixel(x + i, y);
            string grey = c.r.ToString("0.00");
            bool same = c.g.ToString("0.00") == grey && c.b.ToString("0.00") == grey;
            text += (i > 0 ? " " : "") + (same ? grey : "(" + PixelLog.Describe(c) + ")");
        }
        return text;
    }

    // Logs "<name> row <y>: <left edge> | <right edge>" for each row of the frame at path.
    public static void Log(string name, string path)
    {
        Texture2D frame = new Texture2D(2, 2);
        if (!FrameFile.Load(path, frame))
        {
            Debug.Log(name + ": no frame");
            return;
        }
        for (int i = 0; i < kRows.Length; ++i)
            Debug.Log(name + " row " + kRows[i] + ": " + Run(frame, kLeft[i], kRows[i]) + " | " + Run(frame, kRight[i], kRows[i]));
    }
}
}
