using System;
using TolvaEngine;

// Rectangle offsets, a GUI texture's borders and texture, and hit tests against the whole screen.
public class ElementCalls : MonoBehaviour
{
    public GUITexture panel;
    int m_Frames;

    static string Offsets(RectOffset o) { return o.left + " " + o.right + " " + o.top + " " + o.bottom; }
    static string Rects(Rect r) { return "(" + r.x + ", " + r.y + ", " + r.width + ", " + r.height + ")"; }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RectOffset offsets = new RectOffset(2, 3, 4, 5);
        Debug.Log("offsets " + Offsets(offsets) + " horizontal " + offsets.horizontal + " vertical " + offsets.vertical);
        Rect rect = new Rect(10, 20, 100, 50);
        Debug.Log("add " + Rects(offsets.Add(rect)) + ", remove " + Rects(offsets.Remove(rect)));
        offsets.left = 7;
        offsets.bottom = -1;
        Debug.Log("changed " + Offsets(offsets) + " horizontal " + offsets.horizontal + " vertical " + offsets.vertical);
        Debug.Log("new offsets " + Offsets(new RectOffset()));

        RectOffset border = panel.border;
        Debug.Log("border " + Offsets(border) + ", a new one each time " + !ReferenceEquals(border, panel.border));
        border.left = 10;
        Debug.Log("copy changed, element's border " + Offsets(panel.border));
        panel.border = border;
        Debug.Log("set back, element's border " + Offsets(panel.border));
        try { panel.border = null; }
        catch (NullReferenceException e) { Debug.Log("null border: " + e.Message); }

        Vector3[] points = { new Vector3(160, 120, 0), new Vector3(40, 40, 0), new Vector3(279.9f, 199.9f, 0), new Vector3(280, 120, 0), new Vector3(160, 200, 0) };
        string hits = "";
        foreach (Vector3 p in points)
            hits += " " + p.x + "," + p.y + ":" + panel.HitTest(p);
        Debug.Log("hits on the screen" + hits);
        Debug.Log("screen rect " + Rects(panel.GetScreenRect()));

        Debug.Log("texture " + panel.texture.name);
        panel.texture = null;
        Debug.Log("texture cleared " + (panel.texture == null));
        Application.Quit();
    }
}
