using TolvaEngine;
using static ScenarioKit.TransformFormat;

// Rotate by Euler angles and about an axis, in the transform's own axes and in the world's.
public class RotateProbe : MonoBehaviour
{
    public Transform child;

    void Start()
    {
        Transform t = transform;
        t.Rotate(0f, 90f, 0f);
        t.Rotate(new Vector3(90f, 0f, 0f));
        Debug.Log("self " + Q(t.rotation) + " forward " + V(t.forward) + " up " + V(t.up) + " euler " + A(t.eulerAngles));

        t.rotation = Quaternion.identity;
        t.Rotate(new Vector3(0f, 90f, 0f), Space.World);
        t.Rotate(90f, 0f, 0f, Space.World);
        Debug.Log("world " + Q(t.rotation) + " forward " + V(t.forward) + " up " + V(t.up) + " euler " + A(t.eulerAngles));

        t.rotation = Quaternion.identity;
        t.Rotate(new Vector3(10f, 20f, 30f));
        Debug.Log("euler order " + Q(t.rotation));
        t.Rotate(0f, 0f, 45f, Space.Self);
        Debug.Log("then about its own z " + Q(t.rotation) + " euler " + A(t.eulerAngles));

        t.rotation = Quaternion.identity;
        t.Rotate(new Vector3(0f, 1f, 0f), 90f);
        t.Rotate(new Vector3(1f, 0f, 0f), 90f);
        Debug.Log("axis self " + Q(t.rotation));
        t.rotation = Quaternion.identity;
        t.Rotate(new Vector3(0f, 2f, 0f), 90f, Space.World);
        t.Rotate(new Vector3(3f, 0f, 0f), 90f, Space.World);
        Debug.Log("axis world " + Q(t.rotation) + " forward " + V(t.forward));
        t.Rotate(new Vector3(0f, 0.001f, 0f), 90f);
        Debug.Log("tiny axis " + Q(t.rotation));

        child.Rotate(0f, 0f, 90f, Space.World);
        Debug.Log("child world " + Q(child.rotation) + " local " + Q(child.localRotation));
        child.localRotation = Quaternion.identity;
        child.Rotate(0f, 0f, 90f);
        Debug.Log("child self " + Q(child.localRotation) + " world " + Q(child.rotation));
        Application.Quit();
    }
}
