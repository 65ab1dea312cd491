using TolvaEngine;
using static ScenarioKit.TransformFormat;

// Translate in the transform's own axes, the world's and another transform's, with vectors and
// with three floats.
public class TranslateProbe : MonoBehaviour
{
    public Transform guide;
    public Transform rider;

    void Start()
    {
        Transform t = transform;
        t.Translate(new Vector3(1f, 0f, 0f));
        Debug.Log("own x " + V(t.position));
        t.Translate(0f, 0f, 2f, Space.World);
        Debug.Log("world z " + V(t.position));
        t.Translate(0f, 0f, 1f);
        Debug.Log("own z " + V(t.position));
        t.Translate(new Vector3(0f, 1f, 0f), guide);
        Debug.Log("guide's y " + V(t.position));
        t.Translate(1f, 0f, 0f, (Transform)null);
        Debug.Log("no guide " + V(t.position) + " rider " + V(rider.position));

        rider.Translate(1f, 0f, 0f, Space.Self);
        Debug.Log("rider own x " + V(rider.position) + " local " + V(rider.localPosition));
        rider.Translate(new Vector3(0f, 3f, 0f), Space.World);
        Debug.Log("rider world y " + V(rider.position) + " local " + V(rider.localPosition));

        GameObject doomed = new GameObject("Doomed");
        Transform gone = doomed.transform;
        gone.rotation = guide.rotation;
        DestroyImmediate(doomed);
        t.Translate(new Vector3(0f, 1f, 0f), gone);
        Debug.Log("destroyed guide " + V(t.position));
        Application.Quit();
    }
}
