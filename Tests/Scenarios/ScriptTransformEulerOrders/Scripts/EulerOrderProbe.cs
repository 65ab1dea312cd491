using System;
using TolvaEngine;
using static ScenarioKit.TransformFormat;

// Local Euler angles in a chosen rotation order, and the space conversions taking three floats.
public class EulerOrderProbe : MonoBehaviour
{
    public Transform placed;

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (ArgumentOutOfRangeException e) { return e.GetType().Name + " " + e.ParamName; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Transform t = transform;
        Vector3 angles = new Vector3(10f, 20f, 30f);
        t.SetLocalEulerAngles(angles, RotationOrder.OrderXYZ);
        Debug.Log("x, y, z " + Q(t.localRotation) + " back " + A(t.GetLocalEulerAngles(RotationOrder.OrderXYZ)) + " as z, x, y " + A(t.localEulerAngles));
        t.SetLocalEulerAngles(angles, RotationOrder.OrderYXZ);
        Debug.Log("y, x, z " + Q(t.localRotation) + " back " + A(t.GetLocalEulerAngles(RotationOrder.OrderYXZ)) + " as z, x, y " + A(t.GetLocalEulerAngles(RotationOrder.OrderZXY)));
        t.SetLocalEulerAngles(angles, RotationOrder.OrderZXY);
        Quaternion byOrder = t.localRotation;
        t.localEulerAngles = angles;
        Debug.Log("z, x, y " + Q(byOrder) + " same as the property " + (byOrder == t.localRotation) + " " + Q(t.localRotation));
        Debug.Log("bad order: " + Raised(() => t.GetLocalEulerAngles((RotationOrder)6)) + ", " + Raised(() => t.SetLocalEulerAngles(angles, (RotationOrder)(-1))) +
                  " rotation kept " + Q(t.localRotation));

        Debug.Log("points " + V(placed.TransformPoint(1f, 0f, 0f)) + " " + V(placed.InverseTransformPoint(1f, 2f, 1f)) +
                  " directions " + V(placed.TransformDirection(1f, 0f, 0f)) + " " + V(placed.InverseTransformDirection(0f, 0f, -1f)) +
                  " vectors " + V(placed.TransformVector(1f, 0f, 0f)) + " " + V(placed.InverseTransformVector(0f, 0f, -2f)));
        Application.Quit();
    }
}
