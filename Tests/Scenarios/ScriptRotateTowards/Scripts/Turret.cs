using System.Globalization;
using TolvaEngine;

// A turret that turns toward its target by a fixed step each frame, then the vector and
// interpolation forms that turn by the angle asked.
public class Turret : MonoBehaviour
{
    const float kStepDegrees = 7f;
    readonly Quaternion m_Target = Quaternion.Euler(0f, 60f, 0f);

    static string F(float value) { return value.ToString("F2", CultureInfo.InvariantCulture); }

    void Update()
    {
        transform.rotation = Quaternion.RotateTowards(transform.rotation, m_Target, kStepDegrees);
        float left = Quaternion.Angle(transform.rotation, m_Target);
        Debug.Log("Turret " + F(left) + " degrees from its target");
        if (left > 0f)
            return;
        VectorCases();
        InterpolationCases();
        Application.Quit();
    }

    static void VectorCases()
    {
        Vector3 near = Quaternion.Euler(0f, 0.2f, 0f) * Vector3.forward;
        Vector3 reached = Vector3.RotateTowards(Vector3.forward, near, 0.01f, 0f);
        Debug.Log("Vector reaches a direction 0.2 degrees away " + ((reached - near).magnitude < 1e-6f));
        Vector3 aim = Vector3.forward;
        for (int i = 0; i < 5; ++i)
        {
            aim = Vector3.RotateTowards(aim, Vector3.right * 3f, 20f * Mathf.Deg2Rad, 0.5f);
            Debug.Log("Vector " + F(Vector3.Angle(aim, Vector3.right)) + " degrees from its target, length " + F(aim.magnitude));
        }
        Debug.Log("Vector turned from its opposite " + Vector3.RotateTowards(Vector3.right, Vector3.left, Mathf.PI / 2f, 0f).ToString("F2"));
    }

    static void InterpolationCases()
    {
        Quaternion quarter = Quaternion.Euler(0f, 30f, 0f);
        Debug.Log("SlerpUnclamped yaw " + F(Quaternion.SlerpUnclamped(Quaternion.identity, quarter, 0.5f).eulerAngles.y) + " " +
                  F(Quaternion.SlerpUnclamped(Quaternion.identity, quarter, 1.5f).eulerAngles.y) + " " +
                  F(Quaternion.SlerpUnclamped(Quaternion.identity, quarter, -1f).eulerAngles.y));
        Debug.Log("Slerp yaw " + F(Quaternion.Slerp(Quaternion.identity, quarter, 0.25f).eulerAngles.y));
    }
}
