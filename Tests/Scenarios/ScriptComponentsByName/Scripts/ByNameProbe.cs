using System;
using TolvaEngine;

// GetComponent(string) of a game object and of a component: engine class names (exact and a
// base class), script class names, names of nothing, and destroyed receivers.
public class ByNameProbe : MonoBehaviour
{
    static string N(Component c) { return (object)c == null ? "none" : c.GetType().Name; }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        GameObject holder = gameObject;
        Debug.Log("from the game object " + N(holder.GetComponent("Transform")) + " " + N(holder.GetComponent("MeshFilter")) + " " +
                  N(holder.GetComponent("Renderer")) + " " + N(holder.GetComponent("Behaviour")) + " " + N(holder.GetComponent("Walker")) + " " +
                  N(holder.GetComponent("Light")) + " " + N(holder.GetComponent("GameObject")) + " " + N(holder.GetComponent("NoSuchClass")) + " " +
                  N(holder.GetComponent("")) + " " + N(holder.GetComponent((string)null)) + " " + N(holder.GetComponent("walker")));
        MeshFilter filter = (MeshFilter)holder.GetComponent("MeshFilter");
        Debug.Log("from a component " + N(filter.GetComponent("Transform")) + " " + N(filter.GetComponent("MeshRenderer")) + " " +
                  N(filter.GetComponent("ByNameProbe")) + " " + N(filter.GetComponent("Walker")) + " " + N(filter.GetComponent("Light")) + " " +
                  N(filter.GetComponent((string)null)));
        Debug.Log("same wrappers " + ((object)GetComponent("Transform") == (object)transform) + " " +
                  ((object)holder.GetComponent("Walker") == (object)GetComponent<Walker>()));
        Debug.Log("found script works " + ((IDamageable)filter.GetComponent("Walker")).TakeDamage(5));

        GameObject bare = GameObject.Find("Bare");
        Debug.Log("bare " + N(bare.GetComponent("MeshFilter")) + " " + N(bare.transform.GetComponent("Walker")) + " " + N(bare.transform.GetComponent("Transform")));

        Transform bareTransform = bare.transform;
        TolvaEngine.Object.DestroyImmediate(bare);
        Debug.Log("destroyed game object: " + Raised(() => bare.GetComponent("Transform")));
        Debug.Log("destroyed component: " + Raised(() => bareTransform.GetComponent("Transform")));
        Application.Quit();
    }
}
