using System;
using System.Globalization;
using TolvaEngine;

// Every member of Rect and Bounds as a game's script calls it.
public class AreaCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F2", CultureInfo.InvariantCulture); }
    static string V(Vector2 value) { return value.ToString("F2"); }
    static string V(Vector3 value) { return value.ToString("F2"); }

    void Start()
    {
        Rectangles();
        Boxes();
        Application.Quit();
    }

    static void Rectangles()
    {
        Rect r = new Rect(1f, 2f, 4f, 3f);
        Debug.Log("rect text " + r + " " + new Rect(0.5f, -1f, 2f, 1f).ToString("F2") + " " + Rect.zero);
        Debug.Log("rect made " + new Rect(new Vector2(1f, 2f), new Vector2(4f, 3f)) + " " + new Rect(r) + " " + Rect.MinMaxRect(1f, 2f, 5f, 5f));
        Debug.Log("rect values " + F(r.x) + " " + F(r.y) + " " + F(r.width) + " " + F(r.height) + " " + V(r.position) + " " + V(r.size) + " " + V(r.center) + " " + V(r.min) + " " + V(r.max) + " " + F(r.xMin) + " " + F(r.yMin) + " " + F(r.xMax) + " " + F(r.yMax));
        Rect moved = r;
        moved.center = new Vector2(0f, 0f);
        Rect edges = r;
        edges.xMin = 0f;
        edges.yMax = 10f;
        Rect corners = r;
        corners.min = new Vector2(2f, 3f);
        corners.max = new Vector2(6f, 4f);
        Rect placed = r;
        placed.x = 7f;
        placed.y = 8f;
        placed.width = 1f;
        placed.height = 2f;
        Rect sized = r;
        sized.position = new Vector2(-1f, -2f);
        sized.size = new Vector2(3f, 3f);
        Rect reset = r;
        reset.Set(9f, 9f, 1f, 1f);
        Debug.Log("rect set " + moved + " " + edges + " " + corners + " " + placed + " " + sized + " " + reset);
        Debug.Log("rect contains " + r.Contains(new Vector2(1f, 2f)) + " " + r.Contains(new Vector2(5f, 3f)) + " " + r.Contains(new Vector2(3f, 5f)) + " " + r.Contains(new Vector2(4.99f, 4.99f)) + " " + r.Contains(new Vector3(3f, 3f, 100f)) + " " + r.Contains(new Vector2(0.99f, 3f)));
        Rect inverted = new Rect(5f, 5f, -4f, -3f);
        Debug.Log("rect contains inverted " + inverted.Contains(new Vector3(3f, 3f, 0f)) + " " + inverted.Contains(new Vector3(3f, 3f, 0f), false) + " " + inverted.Contains(new Vector3(3f, 3f, 0f), true));
        Debug.Log("rect overlaps " + r.Overlaps(new Rect(4f, 4f, 2f, 2f)) + " " + r.Overlaps(new Rect(5f, 2f, 1f, 1f)) + " " + r.Overlaps(new Rect(2f, 3f, 1f, 1f)) + " " + r.Overlaps(new Rect(6f, 6f, -2f, -2f)) + " " + r.Overlaps(new Rect(6f, 6f, -2f, -2f), true));
        Debug.Log("rect equality " + (r == new Rect(1f, 2f, 4f, 3f)) + " " + (r != new Rect(1f, 2f, 4f, 3.5f)) + " " + r.Equals((object)new Rect(1f, 2f, 4f, 3f)) + " " + r.Equals((object)"a string") + " hash " + (r.GetHashCode() == new Rect(1f, 2f, 4f, 3f).GetHashCode()));
    }

    static void Boxes()
    {
        Bounds box = new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6f));
        Debug.Log("bounds text " + box + " " + box.ToString("F2"));
        Debug.Log("bounds values " + V(box.center) + " " + V(box.size) + " " + V(box.extents) + " " + V(box.min) + " " + V(box.max));
        Bounds edited = box;
        edited.center = new Vector3(0f, 0f, 0f);
        edited.size = new Vector3(4f, 4f, 4f);
        Bounds extended = box;
        extended.extents = new Vector3(1f, 1f, 1f);
        Bounds lowered = box;
        lowered.min = new Vector3(-2f, 0f, 0f);
        Bounds raised = box;
        raised.max = new Vector3(2f, 8f, 6f);
        Bounds spanned = box;
        spanned.SetMinMax(new Vector3(-1f, -1f, -1f), new Vector3(3f, 1f, 5f));
        Debug.Log("bounds set " + edited + " " + extended + " " + lowered + " " + raised + " " + spanned);
        Bounds grown = box;
        grown.Encapsulate(new Vector3(5f, -1f, 3f));
        Bounds inside = box;
        inside.Encapsulate(new Vector3(1f, 1f, 1f));
        Bounds joined = box;
        joined.Encapsulate(new Bounds(new Vector3(10f, 0f, 0f), new Vector3(2f, 2f, 2f)));
        Debug.Log("bounds encapsulate " + grown + " " + inside + " " + joined);
        Bounds expanded = box;
        expanded.Expand(2f);
        Bounds expandedAxes = box;
        expandedAxes.Expand(new Vector3(2f, 0f, 4f));
        Debug.Log("bounds expand " + expanded + " " + expandedAxes);
        Debug.Log("bounds intersects " + box.Intersects(new Bounds(new Vector3(3f, 2f, 3f), new Vector3(2f, 2f, 2f))) + " " + box.Intersects(new Bounds(new Vector3(3.5f, 2f, 3f), new Vector3(2f, 2f, 2f))) + " " + box.Intersects(new Bounds(new Vector3(1f, 2f, 3f), new Vector3(0.5f, 0.5f, 0.5f))) + " " + box.Intersects(new Bounds(new Vector3(1f, -3f, 3f), new Vector3(2f, 2f, 2f))));
        Debug.Log("bounds contains " + box.Contains(new Vector3(2f, 4f, 6f)) + " " + box.Contains(new Vector3(1f, 2f, 3f)) + " " + box.Contains(new Vector3(2.01f, 2f, 3f)) + " distance " + F(box.SqrDistance(new Vector3(4f, 0f, 0f))) + " " + F(box.SqrDistance(new Vector3(1f, 1f, 1f))) + " closest " + V(box.ClosestPoint(new Vector3(4f, 5f, -1f))) + " " + V(box.ClosestPoint(new Vector3(1f, 1f, 1f))));
        float toBox, fromInside, away;
        bool hit = box.IntersectRay(new Ray(new Vector3(-5f, 2f, 3f), new Vector3(3f, 0f, 0f)), out toBox);
        bool hitInside = box.IntersectRay(new Ray(new Vector3(1f, 2f, 3f), Vector3.right), out fromInside);
        bool missed = box.IntersectRay(new Ray(new Vector3(-5f, 2f, 3f), Vector3.left), out away);
        Debug.Log("bounds ray " + hit + " " + F(toBox) + " " + hitInside + " " + F(fromInside) + " " + missed + " " + box.IntersectRay(new Ray(new Vector3(-5f, 20f, 3f), Vector3.right)));
        Debug.Log("bounds equality " + (box == new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6.00001f))) + " " + (box != new Bounds(Vector3.zero, Vector3.one)) + " exact " + box.Equals(new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6.00001f))) + " " + box.Equals((object)new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6f))) + " hash " + (box.GetHashCode() == new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6f)).GetHashCode()));
    }
}
