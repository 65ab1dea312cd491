using System.Globalization;
using TolvaEngine;

// Tells where the hand stands while its new parent is announced.
public class HandWatcher : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }

    void OnTransformParentChanged()
    {
        Vector3 p = transform.position;
        Debug.Log("hand told of its parent at (" + F(p.x) + ", " + F(p.y) + ", " + F(p.z) + ")");
    }
}
