using System;
using TolvaEngine;

// The generic GetComponent<T>() of a game object and of a component, by engine class (exact and
// derived), script class, base script class, interface, missing and value types.
public class FastPathProbe : MonoBehaviour
{
    static string N(object c)
    {
        TolvaEngine.Object o = c as TolvaEngine.Object;
        return c == null ? "none" : (o != null && !o ? "dead" : c.GetType().Name);
    }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        GameObject holder = gameObject;
        Debug.Log("from the game object " + N(holder.GetComponent<Transform>()) + " " + N(holder.GetComponent<MeshFilter>()) + " " +
                  N(holder.GetComponent<Renderer>()) + " " + N(holder.GetComponent<Component>()) + " " + N(holder.GetComponent<Behaviour>()) + " " +
                  N(holder.GetComponent<Mover>()) + " " + N(holder.GetComponent<IDamageable>()) + " " + N(holder.GetComponent<Light>()));
        MeshFilter filter = GetComponent<MeshFilter>();
        Debug.Log("from a component " + N(filter.GetComponent<Transform>()) + " " + N(filter.GetComponent<MeshRenderer>()) + " " +
                  N(filter.GetComponent<Renderer>()) + " " + N(filter.GetComponent<Walker>()) + " " + N(filter.GetComponent<IDamageable>()) + " " +
                  N(filter.GetComponent<Light>()));
        Debug.Log("same wrappers " + ((object)GetComponent<Transform>() == (object)transform) + " " +
                  ((object)holder.GetComponent<Walker>() == (object)holder.GetComponent(typeof(Walker))) + " " +
                  ((object)filter.GetComponent<MeshFilter>() == (object)filter));
        Debug.Log("interface call " + GetComponent<IDamageable>().TakeDamage(3));
        Debug.Log("value types " + GetComponent<int>() + " " + GetComponent<long>() + " " + GetComponent<DateTime>().Ticks + " " + GetComponent<Guid>() + " " + N(GetComponent<string>()) + " " +
                  (GetComponent<System.Collections.Generic.KeyValuePair<string, int>>().Key == null));

        GameObject bare = GameObject.Find("Bare");
        Debug.Log("bare " + N(bare.GetComponent<MeshFilter>()) + " " + N(bare.transform.GetComponent<Walker>()) + " " + N(bare.GetComponent<Transform>()));

        Transform bareTransform = bare.transform;
        TolvaEngine.Object.DestroyImmediate(bare);
        Debug.Log("destroyed game object: " + Raised(() => bare.GetComponent<Transform>()));
        Debug.Log("destroyed component: " + Raised(() => bareTransform.GetComponent<Transform>()));
        Application.Quit();
    }
}
