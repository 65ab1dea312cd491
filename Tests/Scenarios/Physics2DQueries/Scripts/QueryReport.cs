using TolvaEngine;

// Asks the 2D world what its rays, lines, swept shapes and overlaps meet, once, and quits.
public class QueryReport : MonoBehaviour
{
    static string Describe(RaycastHit2D hit)
    {
        if (!hit)
            return "nothing";
        return hit.collider.name + " point " + hit.point + " normal " + hit.normal + " distance " + hit.distance.ToString("F3") +
               " fraction " + hit.fraction.ToString("F3");
    }

    static string Names(RaycastHit2D[] hits)
    {
        string names = hits.Length.ToString();
        foreach (RaycastHit2D hit in hits)
            names += " " + hit.collider.name + "@" + hit.fraction.ToString("F3");
        return names;
    }

    static string Names(Collider2D[] colliders)
    {
        string names = colliders.Length.ToString();
        foreach (Collider2D collider in colliders)
            names += " " + collider.name;
        return names;
    }

    void Start()
    {
        Debug.Log("Raycast " + Describe(Physics2D.Raycast(Vector2.zero, Vector2.right, 20)));
        Debug.Log("RaycastAll " + Names(Physics2D.RaycastAll(Vector2.zero, new Vector2(2, 0), 20)));
        Debug.Log("Raycast unbounded " + Describe(Physics2D.Raycast(Vector2.zero, Vector2.right)));
        Debug.Log("Raycast from inside " + Describe(Physics2D.Raycast(new Vector2(5, 0), Vector2.right, 20)));
        Debug.Log("LinecastAll " + Names(Physics2D.LinecastAll(Vector2.zero, new Vector2(20, 0))));
        RaycastHit2D[] one = new RaycastHit2D[1];
        Debug.Log("RaycastNonAlloc " + Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, one, 20) + " " + one[0].collider.name);
        Debug.Log("Missing ray " + Describe(Physics2D.Raycast(new Vector2(0, 5), Vector2.right, 20)));

        Debug.Log("OverlapPointAll " + Names(Physics2D.OverlapPointAll(new Vector2(0, 10))));
        Debug.Log("OverlapPoint " + Physics2D.OverlapPoint(new Vector2(0, 10)).name);
        Debug.Log("OverlapPointAll depths 5 to 1 " + Names(Physics2D.OverlapPointAll(new Vector2(0, 10), Physics2D.AllLayers, 5, 1)));
        Debug.Log("OverlapCircle radius 0 " + Physics2D.OverlapCircle(new Vector2(0, 10), 0).name);
        Debug.Log("OverlapCircleAll " + Names(Physics2D.OverlapCircleAll(new Vector2(0, 11.2f), 0.75f)));
        Debug.Log("OverlapArea either way " + Names(Physics2D.OverlapAreaAll(new Vector2(0.2f, 9.8f), new Vector2(-0.2f, 10.2f))) + " / " +
                  Names(Physics2D.OverlapAreaAll(new Vector2(-0.2f, 10.2f), new Vector2(0.2f, 9.8f))));
        Debug.Log("Trigger point " + (Physics2D.OverlapPoint(new Vector2(7.5f, 0)) == null));

        RaycastHit2D turned = Physics2D.BoxCast(new Vector2(0, -10), new Vector2(2, 1), 90, Vector2.right, 20);
        RaycastHit2D upright = Physics2D.BoxCast(new Vector2(0, -10), new Vector2(1, 2), 0, Vector2.right, 20);
        Debug.Log("BoxCast at 90 " + turned.collider.name + " centroid " + turned.centroid + " normal " + turned.normal + " distance near 8.995 " +
                  (Mathf.Abs(turned.distance - 8.995f) < 0.002f) + " as the upright box " + (Mathf.Abs(turned.fraction - upright.fraction) < 0.0001f));
        RaycastHit2D circle = Physics2D.CircleCast(new Vector2(0, -20), 0.5f, Vector2.right, 20);
        Debug.Log("CircleCast " + circle.collider.name + " point " + circle.point + " normal " + circle.normal + " distance near 9.005 " +
                  (Mathf.Abs(circle.distance - 9.005f) < 0.002f) + " fraction near 0.45025 " + (Mathf.Abs(circle.fraction - 0.45025f) < 0.0001f));
        Debug.Log("CircleCastAll " + Physics2D.CircleCastAll(new Vector2(0, 0), 0.5f, Vector2.right, 20).Length);

        Debug.Log("Ray along +z " + Names(Physics2D.GetRayIntersectionAll(new Ray(new Vector3(0, 30, -10), Vector3.forward))));
        Debug.Log("Ray along -z " + Names(Physics2D.GetRayIntersectionAll(new Ray(new Vector3(0, 30, 10), -Vector3.forward))));
        Application.Quit();
    }
}
