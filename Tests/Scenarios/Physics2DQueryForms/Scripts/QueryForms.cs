using System;
using TolvaEngine;

// Each query of Physics2D in its three forms against five unit boxes in a row, once, then quits.
public class QueryForms : MonoBehaviour
{
    static string F(float value) { return value.ToString("F3"); }
    static string P(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }

    static string Hit(RaycastHit2D hit)
    {
        if (hit.collider == null)
            return "none";
        return hit.collider.name + " point " + P(hit.point) + " normal " + P(hit.normal) + " distance " + F(hit.distance) + " fraction " + F(hit.fraction);
    }

    static string Names(RaycastHit2D[] hits, int count)
    {
        string text = count.ToString();
        for (int i = 0; i < count; ++i)
            text += " " + hits[i].collider.name + "@" + F(hits[i].fraction);
        return text;
    }

    static string Names(Collider2D[] colliders, int count)
    {
        string[] names = new string[count];
        for (int i = 0; i < count; ++i)
            names[i] = colliders[i].name;
        Array.Sort(names, StringComparer.Ordinal);
        return count + " " + string.Join(" ", names);
    }

    static Collider2D Box(string name, Vector2 position, bool trigger)
    {
        GameObject box = new GameObject(name);
        box.transform.position = new Vector3(position.x, position.y, 0);
        BoxCollider2D collider = box.AddComponent<BoxCollider2D>();
        collider.size = Vector2.one;
        collider.isTrigger = trigger;
        return collider;
    }

    void Start()
    {
        for (int i = 1; i <= 5; ++i)
            Box("B" + (2 * i), new Vector2(2 * i, 0), false);
        Collider2D ghost = Box("Ghost", new Vector2(0, 5), true);

        // Rays and lines along +x from the origin over 20 units.
        Debug.Log("Raycast " + Hit(Physics2D.Raycast(Vector2.zero, Vector2.right, 20)));
        RaycastHit2D[] all = Physics2D.RaycastAll(Vector2.zero, Vector2.right, 20);
        Debug.Log("RaycastAll " + Names(all, all.Length));
        RaycastHit2D[] two = new RaycastHit2D[2];
        Debug.Log("RaycastNonAlloc two slots " + Names(two, Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, two, 20)));
        Debug.Log("RaycastNonAlloc null " + Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, null, 20));
        Debug.Log("Raycast missing " + Hit(Physics2D.Raycast(new Vector2(0, -3), Vector2.right, 20)));
        Debug.Log("RaycastAll missing " + Physics2D.RaycastAll(new Vector2(0, -3), Vector2.right, 20).Length);
        Debug.Log("Linecast " + Hit(Physics2D.Linecast(Vector2.zero, new Vector2(20, 0))));
        all = Physics2D.LinecastAll(Vector2.zero, new Vector2(20, 0));
        Debug.Log("LinecastAll " + Names(all, all.Length));
        RaycastHit2D[] eight = new RaycastHit2D[8];
        Debug.Log("LinecastNonAlloc " + Names(eight, Physics2D.LinecastNonAlloc(Vector2.zero, new Vector2(20, 0), eight)));

        RaycastHit2D first = Physics2D.Raycast(Vector2.zero, Vector2.right, 20);
        RaycastHit2D again = Physics2D.Linecast(Vector2.zero, new Vector2(20, 0));
        Debug.Log("Hit collider is a BoxCollider2D " + (first.collider is BoxCollider2D) + " the same object " + ReferenceEquals(first.collider, again.collider));

        // Swept shapes: the boxes' skin (0.01) and Box2D's contact target put the stop before the face.
        RaycastHit2D circle = Physics2D.CircleCast(Vector2.zero, 0.5f, Vector2.right, 20);
        Debug.Log("CircleCast " + circle.collider.name + " centroid near 1.005 " + (Mathf.Abs(circle.centroid.x - 1.005f) < 0.002f) +
                  " normal " + P(circle.normal) + " fraction near 0.05025 " + (Mathf.Abs(circle.fraction - 0.05025f) < 0.0001f));
        all = Physics2D.CircleCastAll(Vector2.zero, 0.5f, Vector2.right, 20);
        Debug.Log("CircleCastAll " + all.Length + " last " + all[all.Length - 1].collider.name);
        Debug.Log("CircleCastNonAlloc two slots " + Physics2D.CircleCastNonAlloc(Vector2.zero, 0.5f, Vector2.right, two, 20) + " " + two[0].collider.name + " " + two[1].collider.name);
        RaycastHit2D box = Physics2D.BoxCast(Vector2.zero, Vector2.one, 0, Vector2.right, 20);
        Debug.Log("BoxCast " + box.collider.name + " centroid near 0.995 " + (Mathf.Abs(box.centroid.x - 0.995f) < 0.002f) +
                  " normal " + P(box.normal) + " fraction near 0.04975 " + (Mathf.Abs(box.fraction - 0.04975f) < 0.0001f));
        all = Physics2D.BoxCastAll(Vector2.zero, Vector2.one, 0, Vector2.right, 20);
        Debug.Log("BoxCastAll " + all.Length);
        Debug.Log("BoxCastNonAlloc two slots " + Physics2D.BoxCastNonAlloc(Vector2.zero, Vector2.one, 45, Vector2.right, two, 20) + " " + two[0].collider.name + " " + two[1].collider.name);
        Debug.Log("GetRayIntersectionNonAlloc " + Physics2D.GetRayIntersectionNonAlloc(new Ray(new Vector3(4, 0, -10), Vector3.forward), two) + " " + two[0].collider.name + " distance " + F(two[0].distance));

        // Overlaps.
        Debug.Log("OverlapPoint " + Physics2D.OverlapPoint(new Vector2(4, 0.25f)).name + " / " + (Physics2D.OverlapPoint(new Vector2(3, 0)) == null));
        Collider2D[] found = Physics2D.OverlapPointAll(new Vector2(6, 0));
        Debug.Log("OverlapPointAll " + Names(found, found.Length));
        Debug.Log("OverlapCircle " + Physics2D.OverlapCircle(new Vector2(2, 0), 0.25f).name);
        found = Physics2D.OverlapCircleAll(new Vector2(5, 0), 1.2f);
        Debug.Log("OverlapCircleAll " + Names(found, found.Length));
        Collider2D[] ten = new Collider2D[10];
        for (int i = 0; i < ten.Length; ++i)
            ten[i] = ghost;
        int inArea = Physics2D.OverlapAreaNonAlloc(new Vector2(3, -1), new Vector2(9, 1), ten);
        bool restKept = true;
        for (int i = inArea; i < ten.Length; ++i)
            restKept &= ten[i] == ghost;
        Debug.Log("OverlapAreaNonAlloc " + Names(ten, inArea) + " rest kept " + restKept);
        Debug.Log("OverlapArea " + (Physics2D.OverlapArea(new Vector2(9.6f, 0.4f), new Vector2(10.4f, -0.4f)).name));
        found = Physics2D.OverlapAreaAll(new Vector2(9, 1), new Vector2(3, -1));
        Debug.Log("OverlapAreaAll " + Names(found, found.Length));
        Debug.Log("OverlapCircleNonAlloc null " + Physics2D.OverlapCircleNonAlloc(new Vector2(5, 0), 1.2f, null) + " two slots " + Physics2D.OverlapCircleNonAlloc(new Vector2(5, 0), 1.2f, new Collider2D[2]));
        Debug.Log("OverlapPointNonAlloc " + Names(ten, Physics2D.OverlapPointNonAlloc(new Vector2(8, 0), ten)));

        // Triggers and start points inside colliders, by the settings.
        Debug.Log("Trigger without queriesHitTriggers " + Hit(Physics2D.Raycast(new Vector2(-5, 5), Vector2.right, 10)));
        Physics2D.queriesHitTriggers = true;
        Debug.Log("Trigger with queriesHitTriggers " + Hit(Physics2D.Raycast(new Vector2(-5, 5), Vector2.right, 10)));
        Debug.Log("OverlapPoint trigger " + Physics2D.OverlapPoint(new Vector2(0, 5)).name);
        Debug.Log("Inside without queriesStartInColliders " + Hit(Physics2D.Raycast(new Vector2(2, 0), Vector2.right, 20)));
        Physics2D.queriesStartInColliders = true;
        Debug.Log("Inside with queriesStartInColliders " + Hit(Physics2D.Raycast(new Vector2(2, 0), Vector2.right, 20)));
        Application.Quit();
    }
}
