using ScenarioKit;
using TolvaEngine;

// A white triangle on black, one world unit a pixel, captured at the starting quality level (4x
// anti-aliasing) and again after switching to the first level (none), which makes the back
// buffer again. Logs the grey of four pixels across its left and right edges on four rows.
public class EdgeFrames : MonoBehaviour
{
    int m_Frames;
    string m_Smooth;
    string m_Hard;

    // Rows and the first column of each edge's four pixels.
    static readonly int[] kRows = { 30, 60, 150, 190 };
    static readonly int[] kLeft = { 59, 72, 113, 130 };
    static readonly int[] kRight = { 258, 239, 179, 153 };

    static Vector3 Point(float x, float y)
    {
        Vector3 v; v.x = x; v.y = y; v.z = 0;
        return v;
    }

    void Start()
    {
        Mesh triangle = new Mesh();
        triangle.vertices = new Vector3[] { Point(60.2f, 30.3f), Point(140.9f, 210.6f), Point(260.7f, 30.3f) };
        Color white; white.r = 1; white.g = 1; white.b = 1; white.a = 1;
        triangle.colors = new Color[] { white, white, white };
        triangle.triangles = new int[] { 0, 1, 2 };
        triangle.RecalculateBounds();
        GetComponent<MeshFilter>().sharedMesh = triangle;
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

    static void LogEdges(string name, string path)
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

    static void LogLevel()
    {
        Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            LogLevel();
            m_Smooth = FrameFile.Capture("smooth.png");
        }
        else if (m_Frames == 4)
        {
            // The expensive changes renew the resolution: the back buffer is made again.
            QualitySettings.SetQualityLevel(0, true);
            LogLevel();
        }
        else if (m_Frames == 7)
            m_Hard = FrameFile.Capture("hard.png");
        else if (m_Frames == 9)
        {
            LogEdges("smooth", m_Smooth);
            LogEdges("hard", m_Hard);
            Application.Quit();
        }
    }
}
