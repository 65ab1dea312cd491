using TolvaEngine;
using static ScenarioKit.TransformFormat;

// RotateAround a point and the LookAt overloads.
public class OrbitProbe : MonoBehaviour
{
    public Transform satellite;
    public Transform looker;
    public Transform target;

    void Start()
    {
        Transform t = transform;
        t.RotateAround(new Vector3(0f, 0f, 0f), new Vector3(0f, 1f, 0f), 90f);
        Debug.Log("orbit " + V(t.position) + " " + Q(t.rotation) + " forward " + V(t.forward));
        t.RotateAround(new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, 2f), 90f);
        Debug.Log("orbit again " + V(t.position) + " " + Q(t.rotation) + " forward " + V(t.forward) + " up " + V(t.up));
        t.RotateAround(new Vector3(7f, 7f, 7f), new Vector3(0f, 0.001f, 0f), 90f);
        Debug.Log("tiny axis " + V(t.position) + " " + Q(t.rotation));
        satellite.RotateAround(satellite.parent.position, new Vector3(0f, 1f, 0f), -90f);
        Debug.Log("satellite " + V(satellite.position) + " local " + V(satellite.localPosition) + " " + Q(satellite.localRotation));

        looker.LookAt(target);
        Debug.Log("look at the target " + Q(looker.rotation) + " forward " + V(looker.forward) + " up " + V(looker.up));
        target.position = new Vector3(0f, 0f, 5f);
        looker.LookAt(target, new Vector3(1f, 0f, 0f));
        Debug.Log("look with x up " + Q(looker.rotation) + " forward " + V(looker.forward) + " up " + V(looker.up));
        looker.LookAt(new Vector3(0f, -4f, 0f));
        Debug.Log("look straight down " + Q(looker.rotation) + " forward " + V(looker.forward) + " up " + V(looker.up));
        looker.LookAt(new Vector3(3f, 0f, 3f), new Vector3(0f, 1f, 0f));
        Debug.Log("look at a point " + Q(looker.rotation));
        looker.LookAt((Transform)null);
        GameObject doomed = new GameObject("Doomed");
        Transform gone = doomed.transform;
        DestroyImmediate(doomed);
        looker.LookAt(gone, new Vector3(0f, 1f, 0f));
        Debug.Log("no target " + Q(looker.rotation));
        Application.Quit();
    }
}
