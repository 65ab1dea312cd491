using TolvaEngine;

// A constant torque of 90 degrees: after three fixed steps the body turns at three times the
// step's gain, read back as the torque added per step.
public class SpinReport : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        if (++steps != 4)
            return;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        float radians = body.angularVelocity * Mathf.Deg2Rad;
        float torque = radians / 3 / Time.fixedDeltaTime * body.inertia;
        Debug.Log("Spinner after 3 steps angular velocity " + body.angularVelocity.ToString("F3") + " torque per step " + torque.ToString("F4"));
    }
}
