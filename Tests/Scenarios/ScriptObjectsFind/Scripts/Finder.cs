using System;
using System.Collections.Generic;
using TolvaEngine;

// FindObjectOfType and FindObjectsOfType, generic and by type.
public class Finder : MonoBehaviour
{
    static string N(TolvaEngine.Object o) { return (object)o == null ? "none" : o.name; }

    static string Names(TolvaEngine.Object[] objects)
    {
        if (objects == null)
            return "null";
        List<string> names = new List<string>();
        foreach (TolvaEngine.Object o in objects)
            names.Add(N(o));
        names.Sort(string.CompareOrdinal);
        return objects.GetType().Name + " " + objects.Length + " [" + string.Join(" ", names.ToArray()) + "]";
    }

    void Start()
    {
        Marker one = FindObjectOfType<Marker>();
        Debug.Log("one marker " + (N(one) == "M1" || N(one) == "M2") + " " + one.GetType().Name);
        Debug.Log("by type " + N(FindObjectOfType(typeof(MeshFilter))) + " " + FindObjectOfType(typeof(MeshFilter)).GetType().Name +
                  " missing " + N(FindObjectOfType<Light>()) + " " + N(FindObjectOfType(typeof(Light))));
        Debug.Log("markers " + Names(FindObjectsOfType<Marker>()) + " lights " + Names(FindObjectsOfType<Light>()) +
                  " game objects " + Names(FindObjectsOfType<GameObject>()));
        Debug.Log("not an object type " + N(FindObjectOfType(typeof(string))));
        GameObject.Find("M1").SetActive(false);
        GameObject.Find("M2").SetActive(false);
        Debug.Log("after switching off " + Names(FindObjectsOfType<Marker>()) + " " + N(FindObjectOfType<Marker>()));
        Application.Quit();
    }
}
