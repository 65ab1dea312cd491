using System;
using TolvaEngine;

// Names, hide flags, text forms, immediate destruction, the transform and tags of engine objects
// as a script reaches them.
public class ObjectCases : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        GameObject probe = gameObject;
        Debug.Log("name " + probe.name + " / " + name);
        probe.name = "Renamed";
        Debug.Log("renamed " + probe.name + " text " + probe.ToString() + " / " + this.ToString());
        Transform t = transform;
        Debug.Log("transform " + t.ToString() + " same wrapper " + ((object)t == (object)transform));
        Debug.Log("hide flags " + probe.hideFlags);
        probe.hideFlags = HideFlags.DontSave;
        Debug.Log("hide flags " + probe.hideFlags + " on a component " + t.hideFlags);
        probe.hideFlags = HideFlags.None;
        Debug.Log("tag Untagged " + CompareTag("Untagged") + " Player " + CompareTag("Player"));
        Debug.Log("undefined tag: " + Raised(() => CompareTag("No Such Tag")));
        Debug.Log("null tag: " + Raised(() => CompareTag(null)));
        Spare spare = GetComponent(typeof(Spare)) as Spare;
        TolvaEngine.Object.DestroyImmediate(spare);
        Debug.Log("spare destroyed at once " + (spare == null) + " text " + spare.ToString());
        Debug.Log("name of destroyed: " + Raised(() => { string n = spare.name; }));
        TolvaEngine.Object.DestroyImmediate(t);
        Debug.Log("transform kept " + (t != null));
        TolvaEngine.Object.DestroyImmediate(null);
        Debug.Log("scripts found " + TolvaEngine.Object.FindObjectsOfType(typeof(ObjectCases)).Length + " " +
                  TolvaEngine.Object.FindSceneObjectsOfType(typeof(ObjectCases)).Length + " " +
                  TolvaEngine.Object.FindObjectsOfTypeIncludingAssets(typeof(ObjectCases)).Length);
        Application.Quit();
    }
}
