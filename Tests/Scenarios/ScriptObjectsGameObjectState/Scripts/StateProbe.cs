using System;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// The active flags (active, SetActiveRecursively), the static flags and the scene of game objects.
public class StateProbe : MonoBehaviour
{
    public GameObject parent;
    public GameObject child;
    public GameObject grand;

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    string Flags()
    {
        return "self " + parent.activeSelf + " " + child.activeSelf + " " + grand.activeSelf +
               " active " + parent.active + " " + child.active + " " + grand.active;
    }

    void Start()
    {
        Debug.Log("loaded " + Flags() + " " + (grand.active == grand.activeInHierarchy));
        parent.active = false;
        Debug.Log("parent off " + Flags() + " " + (child.active == child.activeInHierarchy));
        parent.active = true;
        Debug.Log("parent on " + Flags());
        parent.SetActiveRecursively(true);
        Debug.Log("all on " + Flags());
        parent.SetActiveRecursively(false);
        Debug.Log("all off " + Flags());
        child.SetActiveRecursively(true);
        Debug.Log("child and below on " + Flags());

        Debug.Log("static " + gameObject.isStatic + " batchable " + gameObject.isStaticBatchable);
        gameObject.isStatic = true;
        Debug.Log("static after setting " + gameObject.isStatic);

        Scene active = SceneManager.GetActiveScene();
        Scene own = gameObject.scene;
        Debug.Log("scene " + own.name + " valid " + own.IsValid() + " is the active one " + (own.handle == active.handle) +
                  " child's " + (child.scene.handle == own.handle) + " grand's " + grand.scene.name);
        GameObject made = new GameObject("Made");
        Debug.Log("made in " + made.scene.name + " " + (made.scene.handle == active.handle));
        made.transform.SetParent(grand.transform);
        Debug.Log("parented " + made.scene.name);

        DestroyImmediate(made);
        Debug.Log("destroyed: " + Raised(() => { Scene s = made.scene; }) + ", " + Raised(() => { bool b = made.active; }) + ", " +
                  Raised(() => made.SetActiveRecursively(true)) + ", " + Raised(() => { bool b = made.isStatic; }) + ", " +
                  Raised(() => { bool b = made.isStaticBatchable; }));
        Application.Quit();
    }
}
