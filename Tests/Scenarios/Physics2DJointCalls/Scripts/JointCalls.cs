using TolvaEngine;

// Slider, wheel and spring joints driven from a script, their settings read back and their
// Box2D readings after whole fixed steps.
public class JointCalls : MonoBehaviour
{
    SliderJoint2D slider;
    WheelJoint2D wheel;
    WheelJoint2D loose;
    int steps;

    static string F(float value) { return (Mathf.Round(value * 1000) / 1000 + 0f).ToString("F3"); }

    static Rigidbody2D Body(string name, Vector2 position, bool kinematic)
    {
        GameObject body = new GameObject(name);
        body.transform.position = new Vector3(position.x, position.y, 0);
        body.AddComponent<CircleCollider2D>().radius = 0.5f;
        Rigidbody2D rigidbody = body.AddComponent<Rigidbody2D>();
        rigidbody.isKinematic = kinematic;
        return rigidbody;
    }

    // Made again from scratch, so that what it takes automatically is taken with its connection.
    static void Remake(Component joint)
    {
        joint.gameObject.SetActive(false);
        joint.gameObject.SetActive(true);
    }

    void Start()
    {
        Rigidbody2D carriage = Body("Carriage", new Vector2(0, 0), false);
        Rigidbody2D rail = Body("Rail", new Vector2(0, 2), true);
        slider = carriage.gameObject.AddComponent<SliderJoint2D>();
        slider.connectedBody = rail;
        slider.enableCollision = true;
        Remake(slider);
        Debug.Log("Slider angle " + F(slider.angle) + " auto " + slider.autoConfigureAngle + " translation " + F(slider.jointTranslation));
        JointTranslationLimits2D limits = new JointTranslationLimits2D();
        limits.min = 5;
        limits.max = -5;
        slider.limits = limits;
        Debug.Log("Slider limits " + F(slider.limits.min) + " " + F(slider.limits.max) + " on " + slider.useLimits + " state " + slider.limitState);
        slider.autoConfigureAngle = false;
        Debug.Log("Slider angle kept " + F(slider.angle) + " motor force at step 0 " + F(slider.GetMotorForce(0)));

        Rigidbody2D car = Body("Car", new Vector2(20, 0), true);
        Rigidbody2D tyre = Body("Tyre", new Vector2(20, -1), false);
        wheel = car.gameObject.AddComponent<WheelJoint2D>();
        wheel.anchor = new Vector2(0, -1);
        wheel.connectedBody = tyre;
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = 180;
        motor.maxMotorTorque = 10000;
        wheel.motor = motor;
        Debug.Log("Wheel motor " + F(wheel.motor.motorSpeed) + " at " + F(wheel.motor.maxMotorTorque) + " on " + wheel.useMotor);
        Debug.Log("Wheel suspension " + F(wheel.suspension.dampingRatio) + " " + F(wheel.suspension.frequency) + " " + F(wheel.suspension.angle));

        loose = Body("Loose", new Vector2(30, 0), false).gameObject.AddComponent<WheelJoint2D>();
        loose.motor = motor;
        Debug.Log("Wheel without a connected body speed " + F(loose.jointSpeed) + " translation " + F(loose.jointTranslation) + " torque " + F(loose.GetMotorTorque(0.02f)));
        JointSuspension2D wild = new JointSuspension2D();
        wild.dampingRatio = 3;
        wild.frequency = -2;
        wild.angle = 45;
        loose.suspension = wild;
        JointMotor2D wildMotor = new JointMotor2D();
        wildMotor.motorSpeed = 2000000;
        wildMotor.maxMotorTorque = -5;
        loose.motor = wildMotor;
        Debug.Log("Wheel clamps suspension " + F(loose.suspension.dampingRatio) + " " + F(loose.suspension.frequency) + " " + F(loose.suspension.angle) +
                  " motor " + F(loose.motor.motorSpeed) + " " + F(loose.motor.maxMotorTorque));

        Rigidbody2D bob = Body("Bob", new Vector2(40, 0.001f), false);
        SpringJoint2D spring = bob.gameObject.AddComponent<SpringJoint2D>();
        spring.connectedAnchor = new Vector2(40, 0);
        Remake(spring);
        spring.dampingRatio = 2;
        spring.frequency = -1;
        Debug.Log("Spring distance " + F(spring.distance) + " damping " + F(spring.dampingRatio) + " frequency " + F(spring.frequency) + " auto " + spring.autoConfigureDistance);
        Debug.Log("Reaction at step 0 " + spring.GetReactionForce(0) + " torque at 0.00005 " + F(spring.GetReactionTorque(0.00005f)));

        TargetJoint2D target = new GameObject("Target").AddComponent<Rigidbody2D>().gameObject.AddComponent<TargetJoint2D>();
        target.connectedBody = rail;
        Debug.Log("Target connected " + (target.connectedBody == null));
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps != 51)
            return;
        Debug.Log("Slider held at its limit translation near 5 " + (Mathf.Abs(slider.jointTranslation - 5) < 0.01f) + " state " + slider.limitState);
        Debug.Log("Wheel turning near 180 " + (Mathf.Abs(wheel.jointSpeed - 180) < 0.5f) + " torque below its maximum " + (wheel.GetMotorTorque(0.02f) < 10000));
        Application.Quit();
    }
}
