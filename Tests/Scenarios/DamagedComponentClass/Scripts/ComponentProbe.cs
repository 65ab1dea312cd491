using TolvaEngine;

// Reports what is left of the game object whose stored component list was damaged once loaded.
public class ComponentProbe : MonoBehaviour
{
    void Start()
    {
        Debug.Log("Crate found " + (GameObject.Find("Crate") != null) + ", mesh renderers " + FindObjectsOfType(typeof(MeshRenderer)).Length
                  + ", mesh filters " + FindObjectsOfType(typeof(MeshFilter)).Length);
        Application.Quit();
    }
}
