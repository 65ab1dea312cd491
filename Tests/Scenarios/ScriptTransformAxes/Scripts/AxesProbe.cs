using TolvaEngine;
using static ScenarioKit.TransformFormat;

// forward, right, up and eulerAngles of a transform, read and set, on a root and on a child of a
// turned parent.
public class AxesProbe : MonoBehaviour
{
    public Transform gun;

    void Start()
    {
        Transform t = transform;
        t.rotation = new Quaternion(0.23911762f, 0.36964381f, -0.09904576f, 0.89239910f);
        Debug.Log("axes " + V(t.forward) + " " + V(t.right) + " " + V(t.up) + " euler " + A(t.eulerAngles));
        t.forward = new Vector3(1f, 0f, 0f);
        Debug.Log("forward set " + Q(t.rotation) + " euler " + A(t.eulerAngles) + " forward " + V(t.forward));
        t.forward = new Vector3(0f, 0f, 5f);
        Debug.Log("forward along z " + Q(t.rotation));
        t.right = new Vector3(0f, 1f, 0f);
        Debug.Log("right set " + Q(t.rotation) + " right " + V(t.right) + " forward " + V(t.forward));
        t.up = new Vector3(0f, 0f, 2f);
        Debug.Log("up set " + Q(t.rotation) + " up " + V(t.up) + " forward " + V(t.forward));

        Debug.Log("gun axes " + V(gun.forward) + " " + V(gun.right) + " " + V(gun.up) + " euler " + A(gun.eulerAngles) + " local " + A(gun.localEulerAngles));
        gun.forward = new Vector3(0f, 0f, 1f);
        Debug.Log("gun forward set " + Q(gun.rotation) + " local " + Q(gun.localRotation));
        gun.eulerAngles = new Vector3(0f, 180f, 0f);
        Debug.Log("gun euler set " + A(gun.eulerAngles) + " local " + A(gun.localEulerAngles) + " forward " + V(gun.forward));
        gun.eulerAngles = new Vector3(30f, 45f, 0f);
        Debug.Log("gun euler set again " + A(gun.eulerAngles) + " forward " + V(gun.forward) + " up " + V(gun.up));
        Application.Quit();
    }
}
