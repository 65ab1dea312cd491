using System;
using TolvaEngine;

// One NaN or infinite value through each call that reaches the 3D world, each on a box resting on
// another box on a static floor; after 100 steps every body is read back and a new box far away
// is dropped onto the floor.
public class HostileValues : MonoBehaviour
{
    const float kNaN = float.NaN;
    const float kInfinity = float.PositiveInfinity;
    int steps;
    Rigidbody late;

    static Rigidbody Box(string name, float x, float y)
    {
        GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.name = name;
        box.transform.position = new Vector3(x, y, 0);
        return box.AddComponent<Rigidbody>();
    }

    // The hostile box sits on a box of its own, which sits on the floor.
    static void Hostile(string name, float x, Action<Rigidbody> call)
    {
        Box(name + " below", x, 0.5f);
        call(Box(name, x, 1.5f));
    }

    void Start()
    {
        GameObject floor = new GameObject("Floor");
        BoxCollider ground = floor.AddComponent<BoxCollider>();
        ground.size = new Vector3(200, 1, 200);
        ground.center = new Vector3(0, -0.5f, 0);

        Hostile("Velocity", -24, b => b.velocity = new Vector3(kInfinity, 0, 0));
        Hostile("AngularVelocity", -21, b => b.angularVelocity = new Vector3(0, kNaN, 0));
        Hostile("Impulse", -18, b => b.AddForce(new Vector3(0, -kInfinity, 0), ForceMode.Impulse));
        Hostile("RelativeForce", -15, b => b.AddRelativeForce(new Vector3(kNaN, 0, 0), ForceMode.VelocityChange));
        Hostile("ForceAtPosition", -12, b => b.AddForceAtPosition(new Vector3(0, 1, 0), new Vector3(kNaN, 0, 0), ForceMode.Impulse));
        Hostile("Torque", -9, b => b.AddTorque(new Vector3(kInfinity, 0, 0), ForceMode.Impulse));
        Hostile("RelativeTorque", -6, b => b.AddRelativeTorque(new Vector3(0, 0, kNaN)));
        Hostile("Explosion", -3, b => b.AddExplosionForce(kInfinity, new Vector3(0, 0, 0), 5));
        Hostile("Position", 0, b => b.position = new Vector3(kNaN, 1.5f, 0));
        Hostile("MovePosition", 3, b => b.MovePosition(new Vector3(3, kInfinity, 0)));
        Hostile("CenterOfMass", 6, b => b.centerOfMass = new Vector3(kNaN, 0, 0));
        Hostile("InertiaTensor", 9, b => b.inertiaTensor = new Vector3(1, kInfinity, 1));
        Hostile("Drag", 12, b => b.drag = kNaN);
        Hostile("AngularDrag", 15, b => b.angularDrag = kNaN);
        Hostile("MaxAngularVelocity", 18, b => b.maxAngularVelocity = kNaN);
        Hostile("Anchor", 21, b => b.gameObject.AddComponent<HingeJoint>().anchor = new Vector3(kNaN, 0, 0));
        Hostile("Axis", 24, b => b.gameObject.AddComponent<HingeJoint>().axis = new Vector3(0, kInfinity, 0));
        Debug.Log("Hostile calls made");
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps == 100)
        {
            bool finite = true;
            foreach (Rigidbody body in FindObjectsOfType<Rigidbody>())
            {
                Vector3 p = body.position;
                Vector3 v = body.velocity;
                finite = finite && !float.IsNaN(p.x + p.y + p.z + v.x + v.y + v.z) && !float.IsInfinity(p.x + p.y + p.z + v.x + v.y + v.z);
            }
            Debug.Log("Every body finite " + finite);
            late = Box("Late", 60, 3);
        }
        if (steps == 200)
        {
            Debug.Log("Late box rests on the floor " + (Mathf.Abs(late.position.y - 0.5f) < 0.05f));
            RaycastHit hit;
            bool down = Physics.Raycast(new Vector3(-60, 10, 0), Vector3.down, out hit, 20);
            Debug.Log("Ray down far away hits " + (down ? hit.collider.name + " at " + hit.distance.ToString("F2") : "nothing"));
            Application.Quit();
        }
    }
}
