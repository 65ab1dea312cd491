using System;
using TolvaEngine;

// One NaN or infinite value through each call that reaches the 2D world, each on a body of its
// own resting on a static floor; 130 steps later a new body far away is dropped onto the floor
// and rays are cast at it.
public class HostileValues2D : MonoBehaviour
{
    const float kNaN = float.NaN;
    const float kInfinity = float.PositiveInfinity;
    int steps;
    Rigidbody2D late;

    static Rigidbody2D Box(string name, float x, float y)
    {
        GameObject box = new GameObject(name);
        box.transform.position = new Vector3(x, y, 0);
        box.AddComponent<BoxCollider2D>();
        return box.AddComponent<Rigidbody2D>();
    }

    static void Hostile(string name, float x, Action<Rigidbody2D> call)
    {
        call(Box(name, x, 1));
    }

    void Start()
    {
        GameObject floor = new GameObject("Floor");
        floor.AddComponent<BoxCollider2D>().size = new Vector2(200, 1);

        Hostile("Velocity", -20, b => b.velocity = new Vector2(kInfinity, 0));
        Hostile("AngularVelocity", -18, b => b.angularVelocity = kNaN);
        Hostile("Impulse", -16, b => b.AddForce(new Vector2(0, kInfinity), ForceMode2D.Impulse));
        Hostile("Force", -14, b => b.AddForce(new Vector2(kNaN, 1)));
        Hostile("RelativeForce", -12, b => b.AddRelativeForce(new Vector2(kNaN, 0)));
        Hostile("ForceAtPosition", -10, b => b.AddForceAtPosition(new Vector2(1, 0), new Vector2(kInfinity, 0), ForceMode2D.Impulse));
        Hostile("Torque", -8, b => b.AddTorque(kNaN, ForceMode2D.Impulse));
        Hostile("MovePosition", -6, b => b.MovePosition(new Vector2(kNaN, kNaN)));
        Hostile("MoveRotation", -4, b => b.MoveRotation(kNaN));
        Hostile("Position", -2, b => b.position = new Vector2(kNaN, 0));
        Hostile("Rotation", 0, b => b.rotation = -kInfinity);
        Hostile("CenterOfMass", 2, b => b.centerOfMass = new Vector2(kNaN, 0));
        Hostile("Anchor", 4, b => b.gameObject.AddComponent<HingeJoint2D>().anchor = new Vector2(kNaN, 0));
        Hostile("ConnectedAnchor", 6, b => b.gameObject.AddComponent<DistanceJoint2D>().connectedAnchor = new Vector2(0, kInfinity));
        Hostile("Target", 8, b => b.gameObject.AddComponent<TargetJoint2D>().target = new Vector2(kNaN, 1));
        Hostile("TargetAnchor", 10, b => b.gameObject.AddComponent<TargetJoint2D>().anchor = new Vector2(kInfinity, 1));
        Hostile("LinearOffset", 12, b => b.gameObject.AddComponent<RelativeJoint2D>().linearOffset = new Vector2(kNaN, 0));
        Hostile("AngularOffset", 14, b => b.gameObject.AddComponent<RelativeJoint2D>().angularOffset = kInfinity);
        Debug.Log("Hostile calls made");
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps == 130)
            late = Box("Late", 60, 3);
        if (steps == 230)
        {
            Debug.Log("Late body rests on the floor " + (Mathf.Abs(late.position.y - 1) < 0.05f));
            RaycastHit2D down = Physics2D.Raycast(new Vector2(-60, 10), Vector2.down, 20);
            Debug.Log("Ray down far away hits " + (down ? down.collider.name + " at " + down.distance.ToString("F2") : "nothing"));
            RaycastHit2D onLate = Physics2D.Raycast(new Vector2(60, 10), Vector2.down, 20);
            Debug.Log("Ray down onto the late body hits " + (onLate ? onLate.collider.name : "nothing"));
            bool finite = true;
            foreach (Rigidbody2D body in FindObjectsOfType<Rigidbody2D>())
                finite = finite && !float.IsNaN(body.position.x) && !float.IsNaN(body.position.y) && !float.IsInfinity(body.position.x) &&
                         !float.IsInfinity(body.position.y) && !float.IsNaN(body.rotation) && !float.IsInfinity(body.rotation);
            Debug.Log("Every body finite " + finite);
            Application.Quit();
        }
    }
}
