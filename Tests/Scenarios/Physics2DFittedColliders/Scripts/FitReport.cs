using TolvaEngine;

// Colliders added from a script fit themselves to the game object's graphics: a box to twice the
// extents, a circle to the larger extent, an edge across the width; without graphics they keep
// their defaults.
public class FitReport : MonoBehaviour
{
    static int reports;

    static string Describe(Collider2D collider)
    {
        Bounds b = collider.bounds;
        return "extents (" + b.extents.x.ToString("F3") + ", " + b.extents.y.ToString("F3") + ") shapes " + collider.shapeCount;
    }

    void Start()
    {
        BoxCollider2D box = gameObject.AddComponent<BoxCollider2D>();
        Debug.Log(name + " box size " + box.size + " " + Describe(box));
        Destroy(box);
        CircleCollider2D circle = gameObject.AddComponent<CircleCollider2D>();
        Debug.Log(name + " circle radius " + circle.radius.ToString("F3") + " " + Describe(circle) +
                  " holds its edge " + circle.OverlapPoint((Vector2)transform.position + new Vector2(circle.radius - 0.01f, 0)));
        Destroy(circle);
        EdgeCollider2D edge = gameObject.AddComponent<EdgeCollider2D>();
        Debug.Log(name + " edge points " + edge.pointCount + " " + Describe(edge));
        if (++reports == 3)
            Application.Quit();
    }
}
