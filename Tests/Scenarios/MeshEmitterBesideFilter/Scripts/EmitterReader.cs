using TolvaEngine;

// Beside a mesh filter and a legacy mesh particle emitter loaded from the scene, names the
// components the game object holds and the filter's mesh, then gives the filter another mesh.
public class EmitterReader : MonoBehaviour
{
    void Start()
    {
        Component[] components = GetComponents<Component>();
        string names = "";
        foreach (Component component in components)
            names += " " + component.GetType().Name;
        MeshFilter filter = GetComponent<MeshFilter>();
        Debug.Log("components" + names + "; filter mesh " + filter.sharedMesh.name);
        filter.sharedMesh = null;
        Debug.Log("filter mesh cleared " + (filter.sharedMesh == null));
        Application.Quit();
    }
}
