using System;
using TolvaEngine;

// The points and paths of edge and polygon colliders as scripts set and read them, the regular
// polygons of CreatePrimitive, and what the collider calls refuse.
public class ColliderCalls : MonoBehaviour
{
    // Rounded first, so that a value a hair below zero prints as 0.
    static string F(float value) { return (Mathf.Round(value * 1000) / 1000 + 0f).ToString("F3"); }

    static string Points(Vector2[] points)
    {
        if (points == null)
            return "null";
        string text = points.Length.ToString();
        foreach (Vector2 point in points)
            text += " (" + F(point.x) + ", " + F(point.y) + ")";
        return text;
    }

    static string Raised(Action call)
    {
        try
        {
            call();
            return "nothing";
        }
        catch (Exception exception)
        {
            return exception.GetType().Name + " \"" + exception.Message + "\"";
        }
    }

    void Start()
    {
        GameObject holder = new GameObject("Shapes");
        PolygonCollider2D polygon = holder.AddComponent<PolygonCollider2D>();
        polygon.CreatePrimitive(3);
        Debug.Log("Triangle " + Points(polygon.points) + " paths " + polygon.pathCount + " shapes " + polygon.shapeCount);
        polygon.CreatePrimitive(4, new Vector2(2, 1), new Vector2(10, 0));
        Debug.Log("Diamond " + Points(polygon.GetPath(0)));
        polygon.CreatePrimitive(2);
        polygon.CreatePrimitive(5, new Vector2(0, 1));
        Debug.Log("Refused primitives left " + polygon.GetTotalPointCount() + " points");

        Vector2[] square = { new Vector2(-1, -1), new Vector2(-1, 1), new Vector2(1, 1), new Vector2(1, -1) };
        polygon.pathCount = 2;
        polygon.SetPath(1, square);
        Debug.Log("Two paths " + polygon.pathCount + " total points " + polygon.GetTotalPointCount() + " path 1 " + Points(polygon.GetPath(1)));
        Debug.Log("GetPath 2: " + Raised(() => polygon.GetPath(2)));
        Debug.Log("GetPath -1: " + Raised(() => polygon.GetPath(-1)));
        Debug.Log("SetPath -1: " + Raised(() => polygon.SetPath(-1, square)));
        polygon.SetPath(5, square);
        Debug.Log("SetPath 5 left " + polygon.pathCount + " paths");
        Debug.Log("pathCount -1: " + Raised(() => polygon.pathCount = -1) + " left " + polygon.pathCount);
        polygon.pathCount = 0;
        Debug.Log("No paths: points " + Points(polygon.points));
        polygon.SetPath(0, square);
        Debug.Log("SetPath 0 on no paths " + polygon.pathCount + " " + Points(polygon.points));
        polygon.points = null;
        Debug.Log("Null points leave " + polygon.pathCount + " path of " + polygon.GetTotalPointCount());

        EdgeCollider2D edge = new GameObject("Edge").AddComponent<EdgeCollider2D>();
        edge.Reset();
        Debug.Log("Edge " + Points(edge.points) + " edges " + edge.edgeCount);
        edge.points = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1) };
        Debug.Log("Edge set " + edge.pointCount + " points " + edge.edgeCount + " edges");
        edge.points = new Vector2[] { new Vector2(5, 5) };
        edge.points = null;
        Debug.Log("Edge kept " + Points(edge.points));

        PolygonCollider2D gone = new GameObject("Gone").AddComponent<PolygonCollider2D>();
        DestroyImmediate(gone);
        Debug.Log("Destroyed GetPath 7: " + Raised(() => gone.GetPath(7)));
        Debug.Log("Destroyed SetPath -1: " + Raised(() => gone.SetPath(-1, square)));
        Debug.Log("Destroyed CreatePrimitive 2: " + Raised(() => gone.CreatePrimitive(2)));
        Debug.Log("Destroyed CreatePrimitive 3: " + Raised(() => gone.CreatePrimitive(3)));

        BoxCollider2D box = new GameObject("Box").AddComponent<BoxCollider2D>();
        PhysicsMaterial2D ice = new PhysicsMaterial2D("Ice");
        ice.friction = 0.05f;
        box.sharedMaterial = ice;
        box.usedByEffector = true;
        Debug.Log("Material " + box.sharedMaterial.name + " friction " + F(box.sharedMaterial.friction) + " same " + ReferenceEquals(ice, box.sharedMaterial) + " used by effector " + box.usedByEffector);
        box.sharedMaterial = null;
        Debug.Log("Material cleared " + (box.sharedMaterial == null));
        Application.Quit();
    }
}
