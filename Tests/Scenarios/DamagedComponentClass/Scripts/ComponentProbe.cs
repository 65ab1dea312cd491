using TolvaEngine;

// Reports what the game object whose stored component list was damaged holds once loaded.
public class ComponentProbe : MonoBehaviour
{
    void Start()
    {
        Object[] renderers = FindObjectsOfType(typeof(MeshRenderer));
        GameObject crate = ((MeshRenderer)renderers[0]).gameObject;
        Debug.Log(crate.name + ": " + crate.GetComponents<Component>().Length + " components, mesh filter "
                  + (crate.GetComponent<MeshFilter>() != null) + ", transform " + (crate.GetComponent<Transform>() != null));
        Application.Quit();
    }
}
