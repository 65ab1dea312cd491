using System.Collections.Generic;
using TolvaEngine;

// The score panel in the screen's top left corner, on the overlay canvas: a quad of UI vertices in
// the panel's colour, 90 by 30 pixels, 10 pixels in from the screen's left and top edges
// (coordinates are pixels from the screen's centre, the overlay canvas's origin).
public class SampleScorePanel : MonoBehaviour
{
    const float kWidth = 90, kHeight = 30, kMargin = 10;
    public Color colour = new Color(0.2f, 0.4f, 0.6f, 1f);

    void Start()
    {
        float left = -Screen.width / 2f + kMargin, top = Screen.height / 2f - kMargin;
        Vector3[] corners = { new Vector3(left, top - kHeight, 0), new Vector3(left, top, 0), new Vector3(left + kWidth, top, 0),
                              new Vector3(left + kWidth, top - kHeight, 0) };
        var quad = new List<UIVertex>();
        foreach (Vector3 corner in corners)
        {
            UIVertex vertex = UIVertex.simpleVert;
            vertex.position = corner;
            quad.Add(vertex);
        }
        CanvasRenderer panel = GetComponent<CanvasRenderer>();
        panel.SetVertices(quad);
        panel.SetColor(colour);
        panel.SetMaterial(Canvas.GetDefaultCanvasMaterial(), Texture2D.whiteTexture);
    }
}
