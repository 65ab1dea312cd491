using System;
using System.Collections.Generic;
using ScenarioKit;
using TolvaEngine;

// GetComponentInParent, GetComponentsInParent and GetComponents, generic and by type, of a game
// object and of a component, into arrays and lists.
public class ParentsProbe : MonoBehaviour
{
    public Transform hand;
    public Transform low;

    static string N(object c) { return c == null ? "none" : ((Component)c).name + ":" + c.GetType().Name; }

    static string All<T>(IEnumerable<T> components) { return Listing.All(components, N); }

    static string Raised(Action action) { return Listing.Raised(action); }

    void Start()
    {
        Debug.Log("hand first " + N(hand.GetComponentInParent<Marker>()) + " " + N(hand.gameObject.GetComponentInParent<IMarked>()) + " " +
                  N(hand.GetComponentInParent<Transform>()) + " " + N(hand.GetComponentInParent<Light>()) + " " + N(hand.GetComponentInParent(typeof(ParentsProbe))));
        Debug.Log("hand all " + All(hand.GetComponentsInParent<Marker>()) + " by type " + All(hand.GetComponentsInParent(typeof(Marker))) +
                  " transforms " + All(hand.gameObject.GetComponentsInParent<Transform>(true)));
        Debug.Log("low first " + N(low.GetComponentInParent<Marker>()) + " all " + All(low.GetComponentsInParent<Marker>()) +
                  " with inactive " + All(low.GetComponentsInParent<Marker>(true)) + " by type " + All(low.gameObject.GetComponentsInParent(typeof(Marker), true)));
        List<Marker> list = new List<Marker>();
        low.GetComponentsInParent(true, list);
        Debug.Log("low list " + All(list));
        low.gameObject.GetComponentsInParent(false, list);
        Debug.Log("low list active " + All(list));

        Debug.Log("own " + All(GetComponents<Marker>()) + " behaviours " + All(gameObject.GetComponents<Behaviour>()) + " by type " +
                  All(GetComponents(typeof(Component))) + " array " + GetComponents(typeof(Marker)).GetType().Name + " " + GetComponents<IMarked>().GetType().Name);
        List<Component> components = new List<Component>();
        GetComponents(typeof(Component), components);
        Debug.Log("own list " + All(components));
        gameObject.GetComponents(typeof(Marker), components);
        Debug.Log("own list of markers " + All(components));
        List<IMarked> marked = new List<IMarked>();
        GetComponents(marked);
        Debug.Log("own interface list " + All(marked) + " none on the hand " + All(hand.GetComponents<Marker>()));
        Debug.Log("null list: " + Raised(() => GetComponents(typeof(Marker), null)) + ", " + Raised(() => gameObject.GetComponents<Marker>(null)) + ", " +
                  Raised(() => hand.GetComponentsInParent<Marker>(true, null)));
        Application.Quit();
    }
}
