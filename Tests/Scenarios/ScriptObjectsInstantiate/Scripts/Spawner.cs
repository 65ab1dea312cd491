using System;
using System.Globalization;
using TolvaEngine;

// Instantiate at a place, under a parent (local or world placement kept), generic and not, and
// its refusals.
public class Spawner : MonoBehaviour
{
    public GameObject prefab;
    public Shell shell;
    public Transform parent;

    static string F(float v) { return (Math.Abs(v) < 0.0005f ? 0f : v).ToString("F3", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static string Q(Quaternion q) { return "(" + F(q.x) + ", " + F(q.y) + ", " + F(q.z) + ", " + F(q.w) + ")"; }
    static string P(Transform t) { return (object)t == null ? "none" : t.name; }
    static string Placed(Transform t) { return t.name + " under " + P(t.parent) + " local " + V(t.localPosition) + " world " + V(t.position) + " barrel " + V(t.GetChild(0).position); }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Shell placed = Instantiate(shell, new Vector3(5f, 0f, 0f), Quaternion.identity);
        Debug.Log("placed " + placed.GetType().Name + " " + ((object)placed != (object)shell) + " " + Placed(placed.transform));

        GameObject underParent = Instantiate(prefab, new Vector3(5f, 0f, 0f), Quaternion.identity, parent);
        Transform t = underParent.transform;
        Debug.Log("placed under the parent " + Placed(t) + " rotation " + Q(t.localRotation) + " world " + Q(t.rotation) + " scale " + V(t.localScale));

        Shell local = Instantiate<Shell>(shell, parent);
        Debug.Log("local kept " + Placed(local.transform) + " rotation " + Q(local.transform.rotation));
        GameObject world = Instantiate(prefab, parent, true);
        Debug.Log("world kept " + Placed(world.transform) + " scale " + V(world.transform.localScale));
        TolvaEngine.Object root = Instantiate((TolvaEngine.Object)prefab, (Transform)null);
        Debug.Log("no parent " + Placed(((GameObject)root).transform));
        Debug.Log("children of the parent " + parent.childCount);

        Settings settings = ScriptableObject.CreateInstance<Settings>();
        Debug.Log("copied settings " + Instantiate(settings).GetType().Name);
        Debug.Log("settings under a parent: " + Raised(() => Instantiate(settings, parent)));
        Debug.Log("null original: " + Raised(() => Instantiate((GameObject)null, parent)) + ", " +
                  Raised(() => Instantiate((Shell)null, new Vector3(0f, 0f, 0f), Quaternion.identity, parent)));
        GameObject gone = Instantiate(prefab);
        DestroyImmediate(gone);
        Debug.Log("destroyed original: " + Raised(() => Instantiate(gone, parent)));
        Application.Quit();
    }
}
