using System;
using System.Collections.Generic;
using ScenarioKit;
using TolvaEngine;

// GetComponentInChildren and GetComponentsInChildren, generic and by type, of a game object and
// of a component, with and without inactive descendants, into arrays and lists.
public class ChildrenProbe : MonoBehaviour
{
    public GameObject inactiveChild;

    static string N(object c) { return c == null ? "none" : ((Component)c).name; }

    static string All<T>(IEnumerable<T> components) { return Listing.All(components, N); }

    static string Raised(Action action) { return Listing.Raised(action); }

    void Start()
    {
        GameObject top = gameObject;
        Debug.Log("first " + N(top.GetComponentInChildren<Marker>()) + " " + N(top.GetComponentInChildren<Marker>(true)) + " " +
                  N(top.GetComponentInChildren<MeshFilter>()) + " " + N(top.GetComponentInChildren<IMarked>()) + " " +
                  N(top.GetComponentInChildren<Light>()) + " " + N(top.GetComponentInChildren(typeof(Marker))) + " " +
                  N(transform.GetComponentInChildren<Marker>()) + " " + N(transform.GetComponentInChildren<Transform>()));
        Debug.Log("active " + All(top.GetComponentsInChildren<Marker>()) + " all " + All(top.GetComponentsInChildren<Marker>(true)) +
                  " interface " + All(top.GetComponentsInChildren<IMarked>()) + " by type " + All(top.GetComponentsInChildren(typeof(Marker))));
        Debug.Log("transforms " + All(transform.GetComponentsInChildren<Transform>()) + " all " + All(transform.GetComponentsInChildren<Transform>(true)) +
                  " by type " + All(transform.GetComponentsInChildren(typeof(Transform), true)));
        Debug.Log("array types " + top.GetComponentsInChildren<Marker>().GetType().Name + " " + top.GetComponentsInChildren(typeof(Marker)).GetType().Name +
                  " " + top.GetComponentsInChildren<IMarked>().GetType().Name);

        Debug.Log("from the inactive child " + N(inactiveChild.GetComponentInChildren<Marker>()) + " " + All(inactiveChild.GetComponentsInChildren<Marker>()) +
                  " all " + All(inactiveChild.GetComponentsInChildren<Marker>(true)));

        List<Marker> list = new List<Marker>();
        for (int i = 0; i < 6; ++i)
            list.Add(null);
        top.GetComponentsInChildren(list);
        Debug.Log("list " + All(list) + " capacity kept " + (list.Capacity >= 6));
        transform.GetComponentsInChildren(true, list);
        Debug.Log("list with inactive " + All(list));
        List<IMarked> marked = new List<IMarked>();
        transform.GetComponentsInChildren(marked);
        Debug.Log("interface list " + All(marked));
        Debug.Log("null list: " + Raised(() => top.GetComponentsInChildren<Marker>((List<Marker>)null)) + ", " +
                  Raised(() => transform.GetComponentsInChildren<Marker>(true, null)));
        Debug.Log("null type: " + Raised(() => top.GetComponentInChildren(null)) + ", " + Raised(() => top.GetComponentsInChildren(null, true)));
        Application.Quit();
    }
}
