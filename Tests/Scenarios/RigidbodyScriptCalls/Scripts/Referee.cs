using TolvaEngine;

// A game's script drives rigid bodies, a hinge and a collider's material through their calls.
// Worked by hand (fixed step 0.02 s, no drag, no gravity unless said):
// - 10 N along x on a 2 kg body for one step: as a force 10 / 2 x 0.02 = 0.1 m/s, as an impulse
//   10 / 2 = 5, as a velocity change 10, as an acceleration 10 x 0.02 = 0.2;
// - a kinematic body moved to (3, 20, 0) is there after the step; one held kinematic under gravity
//   stays put, and once let go falls 9.81 x 0.02^2 x 10 x 11 / 2 = 0.216 m in 10 steps;
// - a unit box swept along x towards a unit wall 5 m away meets it after 5 - 0.5 - 0.5 = 4 m;
// - a hinge's limits come back ordered (40 and -20 give -20..40) with the other three fields as
//   set; its motor's negative force comes back as 0; at rest it reads angle 0;
// - a collider without a material gets "Default (Instance)" on its first read of material, the
//   same object on the next, and it is then its shared material too;
// - a unit box's inertia axes are its own (the identity rotation) and its centre of mass its centre,
//   so resetting either after setting it gives those back.
public class Referee : MonoBehaviour
{
    int m_Steps;
    float m_HeldY;

    static Rigidbody Body(string name) { return GameObject.Find(name).GetComponent<Rigidbody>(); }
    static string F(Vector3 v) { return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

    void Start()
    {
        Rigidbody coasting = Body("Coasting");
        coasting.velocity = new Vector3(1.0f, 2.0f, 3.0f);
        coasting.angularVelocity = new Vector3(0.0f, 0.0f, 1.0f);
        Debug.Log("Set velocity reads " + F(coasting.velocity) + " angular " + F(coasting.angularVelocity));
        coasting.WakeUp();
        Debug.Log("Moving it is awake " + !coasting.IsSleeping());
        coasting.maxAngularVelocity = 20.0f;
        coasting.maxDepenetrationVelocity = 3.0f;
        coasting.solverIterationCount = 12;
        coasting.sleepThreshold = 0.2f;
        Debug.Log(string.Format("Limits: spin {0:F2} depenetration {1:F2} iterations {2} sleep {3:F2}", coasting.maxAngularVelocity,
                                coasting.maxDepenetrationVelocity, coasting.solverIterationCount, coasting.sleepThreshold));
        coasting.useConeFriction = true;
        coasting.sleepVelocity = 5.0f;
        coasting.sleepAngularVelocity = 5.0f;
        Debug.Log(string.Format("Retired: cone friction {0} sleep speeds {1:F2} {2:F2}", coasting.useConeFriction, coasting.sleepVelocity,
                                coasting.sleepAngularVelocity));
        Quaternion turned = new Quaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f);
        coasting.inertiaTensorRotation = turned;
        bool kept = Quaternion.Dot(coasting.inertiaTensorRotation, turned) > 0.9999f;
        coasting.ResetInertiaTensor();
        Debug.Log("Tensor rotation kept " + kept + ", reset to the box's axes " + (Quaternion.Dot(coasting.inertiaTensorRotation, Quaternion.identity) > 0.9999f));
        coasting.centerOfMass = new Vector3(0.0f, 1.0f, 0.0f);
        coasting.ResetCenterOfMass();
        Debug.Log("Centre of mass reset to the box's " + F(coasting.centerOfMass));

        RaycastHit hit;
        bool swept = Body("Sweeper").SweepTest(Vector3.right, out hit, 10.0f);
        Debug.Log("Sweep meets " + (swept ? hit.collider.name : "nothing") + " after 4 m " + (Mathf.Abs(hit.distance - 4.0f) < 0.05f));
        Debug.Log("A zero sweep meets nothing " + !Body("Sweeper").SweepTest(Vector3.zero, out hit, 10.0f));

        HingeJoint hinge = GameObject.Find("Hinged").GetComponent<HingeJoint>();
        JointLimits limits = new JointLimits();
        limits.min = 40.0f;
        limits.max = -20.0f;
        limits.bounciness = 0.5f;
        limits.bounceMinVelocity = 0.3f;
        limits.contactDistance = 0.1f;
        hinge.limits = limits;
        hinge.useLimits = true;
        limits = hinge.limits;
        Debug.Log(string.Format("Hinge limits {0:F2}..{1:F2} bounce {2:F2} above {3:F2} distance {4:F2} used {5}", limits.min, limits.max,
                                limits.bounciness, limits.bounceMinVelocity, limits.contactDistance, hinge.useLimits));
        JointMotor motor = new JointMotor();
        motor.targetVelocity = 90.0f;
        motor.force = -5.0f;
        motor.freeSpin = true;
        hinge.motor = motor;
        hinge.useMotor = true;
        motor = hinge.motor;
        Debug.Log(string.Format("Hinge motor {0:F2} force {1:F2} free {2} used {3} angle {4:F2}", motor.targetVelocity, motor.force, motor.freeSpin,
                                hinge.useMotor, hinge.angle));

        Collider plain = GameObject.Find("Plain").GetComponent<BoxCollider>();
        PhysicMaterial material = plain.material;
        Debug.Log("Material " + material.name + " same again " + ReferenceEquals(material, plain.material) + " shared now " +
                  ReferenceEquals(material, plain.sharedMaterial));
        material.dynamicFriction2 = 0.5f;
        material.staticFriction2 = 0.5f;
        Debug.Log(string.Format("Retired frictions {0:F2} {1:F2}", material.dynamicFriction2, material.staticFriction2));
    }

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps == 1)
        {
            ForceMode[] modes = { ForceMode.Force, ForceMode.Impulse, ForceMode.VelocityChange, ForceMode.Acceleration };
            for (int i = 0; i < modes.Length; ++i)
                Body("Forced" + i).AddForce(new Vector3(10.0f, 0.0f, 0.0f), modes[i]);
            Body("Mover").MovePosition(new Vector3(3.0f, 20.0f, 0.0f));
            m_HeldY = Body("Held").position.y;
        }
        else if (m_Steps == 2)
        {
            Debug.Log(string.Format("After one step: force {0:F2} impulse {1:F2} velocity change {2:F2} acceleration {3:F2}",
                                    Body("Forced0").velocity.x, Body("Forced1").velocity.x, Body("Forced2").velocity.x, Body("Forced3").velocity.x));
            Debug.Log("Kinematic mover at " + F(Body("Mover").position));
        }
        else if (m_Steps == 11)
        {
            Rigidbody held = Body("Held");
            Debug.Log("Kinematic body held under gravity " + (Mathf.Abs(held.position.y - m_HeldY) < 0.0001f));
            held.isKinematic = false;
        }
        else if (m_Steps == 21)
        {
            float fell = m_HeldY - Body("Held").position.y;
            Debug.Log("Let go it fell 0.216 " + (Mathf.Abs(fell - 0.216f) < 0.03f) + " kinematic " + Body("Held").isKinematic);
            Application.Quit();
        }
    }
}
