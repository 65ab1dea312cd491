using TolvaEngine;

// Quits at the first frame, once the scene and its meshes have loaded.
public class Quitter : MonoBehaviour
{
    void Start() { Debug.Log("Scene loaded"); }

    void Update() { Application.Quit(); }
}
