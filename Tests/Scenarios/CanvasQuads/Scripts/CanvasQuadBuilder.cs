using System.Collections.Generic;
using TolvaEngine;
using ScenarioKit;

// Builds the canvas elements as quads of UI vertices: a blue panel on the back canvas (sorting
// order -3), and on the front canvas (sorting order 5) a red quad, a green quad in a group of
// alpha 0.5 and a magenta quad in a group of alpha 0; a yellow quad fills the canvas of display
// 1. The third frame is captured. Every element's coordinates are pixels from the screen's
// centre (the overlay canvases' origin).
public class CanvasQuadBuilder : MonoBehaviour
{
    public Canvas front;
    public Canvas back;
    public CanvasRenderer red;
    public CanvasRenderer green;
    public CanvasGroup panel;
    public CanvasRenderer blue;
    public CanvasRenderer hidden;
    public CanvasRenderer otherDisplay;

    int m_Frames;
    int m_WillRenderCalls;
    bool m_OncePerFrame = true;
    string m_Path;

    static List<UIVertex> Quad(float x0, float y0, float x1, float y1)
    {
        var vertices = new List<UIVertex>();
        Vector3[] corners = { new Vector3(x0, y0, 0), new Vector3(x0, y1, 0), new Vector3(x1, y1, 0), new Vector3(x1, y0, 0) };
        foreach (Vector3 corner in corners)
        {
            UIVertex vertex = UIVertex.simpleVert;
            vertex.position = corner;
            vertices.Add(vertex);
        }
        return vertices;
    }

    static void Show(CanvasRenderer renderer, List<UIVertex> quad, Color color, Material material, Texture texture)
    {
        renderer.SetVertices(quad);
        renderer.SetColor(color);
        renderer.SetMaterial(material, texture);
    }

    void OnEnable()
    {
        Canvas.willRenderCanvases += CountWillRender;
    }

    void OnDisable()
    {
        Canvas.willRenderCanvases -= CountWillRender;
    }

    void CountWillRender()
    {
        ++m_WillRenderCalls;
    }

    void Start()
    {
        Material material = Canvas.GetDefaultCanvasMaterial();
        Debug.Log("default material " + material.name + " same for text " + (Canvas.GetDefaultCanvasTextMaterial() == material));
        Texture2D white = Texture2D.whiteTexture;
        Show(blue, Quad(-120, -80, 120, 80), new Color(0, 0, 1, 1), material, white);
        Show(red, Quad(-140, -20, -20, 60), new Color(1, 0, 0, 1), material, white);
        Show(green, Quad(-60, -60, 60, 20), new Color(0, 1, 0, 1), material, white);
        Show(hidden, Quad(80, -100, 140, -40), new Color(1, 0, 1, 1), material, white);
        Show(otherDisplay, Quad(-160, -120, 160, 120), new Color(1, 1, 0, 1), material, white);
        front.sortingOrder = 5;
        back.sortingOrder = -3;
        panel.alpha = 0.5f;
        CheckStreams();
        red.isMask = true;
        Debug.Log("is mask after setting it " + red.isMask);
        Debug.Log("sorting orders " + front.sortingOrder + " " + back.sortingOrder + " render order " + back.renderOrder + " " + front.renderOrder);
    }

    // Six vertices split into channel lists and made again from the indices 0..5 are the same six;
    // an index past the lists is refused.
    static void CheckStreams()
    {
        var verts = new List<UIVertex>();
        verts.AddRange(Quad(0, 0, 1, 1));
        verts.AddRange(Quad(2, 2, 3, 4).GetRange(0, 2));
        var positions = new List<Vector3>();
        var colors = new List<Color32>();
        var uv0 = new List<Vector2>();
        var uv1 = new List<Vector2>();
        var normals = new List<Vector3>();
        var tangents = new List<Vector4>();
        var indices = new List<int>();
        CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, indices);
        var made = new List<UIVertex>();
        CanvasRenderer.CreateUIVertexStream(made, positions, colors, uv0, uv1, normals, tangents, indices);
        bool same = made.Count == 6;
        for (int i = 0; same && i < 6; i++)
            same = made[i].position == verts[i].position && made[i].normal == verts[i].normal && made[i].tangent == verts[i].tangent;
        Debug.Log("streams round trip " + same + " indices " + string.Join(",", indices.ConvertAll(i => i.ToString()).ToArray()));
        indices[2] = 6;
        try
        {
            CanvasRenderer.CreateUIVertexStream(made, positions, colors, uv0, uv1, normals, tangents, indices);
            Debug.Log("an index past the streams was taken");
        }
        catch (System.ArgumentException e)
        {
            Debug.Log("an index past the streams is refused: " + e.Message);
        }
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames > 1 && m_WillRenderCalls != m_Frames - 1)
            m_OncePerFrame = false;
        if (m_Frames == 3)
            m_Path = FrameFile.Capture("canvas.png");
        else if (m_Frames == 6)
        {
            Debug.Log("will render canvases once a frame " + m_OncePerFrame);
            Application.Quit();
        }
    }
}
