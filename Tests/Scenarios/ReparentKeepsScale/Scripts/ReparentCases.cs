using System.Globalization;
using TolvaEngine;

// A transform moved to another parent with its world placement kept: its local scale is the old
// world scale over the new parent's, exactly where every scale on the way is uniform.
public class ReparentCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static bool Exactly(Vector3 v, float s) { return v.x == s && v.y == s && v.z == s; }

    public Transform oldParent;
    public Transform newParent;
    public Transform mover;

    void Move(string what, Vector3 oldScale, Vector3 moverScale, Vector3 newScale, float expected)
    {
        mover.SetParent(oldParent);
        oldParent.localRotation = Quaternion.Euler(17f, 11f, 6f);
        oldParent.localScale = oldScale;
        newParent.localRotation = Quaternion.Euler(0f, 57f, 40f);
        newParent.localScale = newScale;
        mover.localRotation = Quaternion.Euler(52f, 0f, 0f);
        mover.localScale = moverScale;
        Vector3 position = mover.position;
        mover.SetParent(newParent);
        Debug.Log(what + ": local " + V(mover.localScale) + " exactly " + Exactly(mover.localScale, expected) + " world " +
                  V(mover.lossyScale) + " position kept " + (Vector3.Distance(position, mover.position) < 1e-4f));
    }

    void Start()
    {
        Move("unscaled", Vector3.one, Vector3.one, Vector3.one, 1f);
        Move("uniform", new Vector3(2f, 2f, 2f), new Vector3(3f, 3f, 3f), new Vector3(4f, 4f, 4f), 1.5f);
        Move("mirrored", new Vector3(-2f, -2f, -2f), Vector3.one, new Vector3(0.5f, 0.5f, 0.5f), -4f);
        Application.Quit();
    }
}
