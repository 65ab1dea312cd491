using TolvaEngine;

// A 1000 kg car (a 1.6 x 0.5 x 3 m box, its centre of mass at its middle) on four wheels of
// radius 0.4 whose suspension tops sit 0.3 below that centre, 1.2 m before and behind it and
// 0.8 m to each side; travel 0.3, spring 35000 N/m, damper 4500 N s/m, rest point at half travel.
// Worked by hand:
// - the four wheels stand symmetrically about the centre of mass, so each carries a quarter of
//   the mass, 250 kg, and the four sum to the car's 1000 kg;
// - the spring is pre-loaded with its sprung mass: at rest it pushes 250 x 9.81 = 2452.5 N with
//   no compression, so the wheel centre settles at the rest point, 0.5 x 0.3 = 0.15 below its
//   suspension top: 0.45 below the car's centre. With the wheel's bottom (0.4 lower) on the
//   ground's top at y = 0, the car's centre rests at 0.85 and each wheel centre at 0.4;
// - 300 N m on each wheel can push the car with at most 4 x 300 / 0.4 = 3000 N, 3 m/s^2, so after
//   2 s it runs at most 6 m/s; the tires grip at a slip of about 0.1 (the forward curve's
//   0.306 of the extremum value for 750 N on a 2452.5 N load), so it runs well above 3 m/s and
//   its wheels turn about 10% faster than rolling, v / (2 pi 0.4) x 60 rpm;
// - 3000 N m of brake on each wheel locks it (the tire's push at most 0.5 x 2452.5 x 0.4 = 490 N m
//   when sliding), and the sliding tires stop the car at about 4.9 m/s^2, within 1.3 s.
public class Referee : MonoBehaviour
{
    int m_Steps;
    Rigidbody m_Car;
    WheelCollider[] m_Wheels;

    void Start()
    {
        m_Car = GameObject.Find("Car").GetComponent<Rigidbody>();
        string[] names = { "WheelFL", "WheelFR", "WheelRL", "WheelRR" };
        m_Wheels = new WheelCollider[names.Length];
        for (int i = 0; i < names.Length; ++i)
            m_Wheels[i] = GameObject.Find(names[i]).GetComponent<WheelCollider>();
    }

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps == 151)
            CheckRest();
        else if (m_Steps == 251)
            CheckDriven();
        else if (m_Steps == 401)
            CheckBraked();
    }

    void CheckRest()
    {
        Debug.Log("At rest the car's centre is at 0.85 " + (Mathf.Abs(m_Car.position.y - 0.85f) < 0.005f));
        float sum = 0.0f;
        bool grounded = true, carrying = true, onGround = true, poses = true;
        foreach (WheelCollider wheel in m_Wheels)
        {
            sum += wheel.sprungMass;
            WheelHit hit;
            bool touching = wheel.GetGroundHit(out hit);
            grounded = grounded && wheel.isGrounded && touching;
            carrying = carrying && Mathf.Abs(wheel.sprungMass - 250.0f) < 0.01f && Mathf.Abs(hit.force - wheel.sprungMass * 9.81f) < 25.0f;
            onGround = onGround && hit.collider != null && hit.collider.name == "Ground" && Mathf.Abs(hit.point.y) < 0.001f &&
                       Mathf.Abs(hit.normal.y - 1.0f) < 0.0001f;
            Vector3 position;
            Quaternion rotation;
            wheel.GetWorldPose(out position, out rotation);
            poses = poses && Mathf.Abs(position.y - 0.4f) < 0.005f;
        }
        Debug.Log("Every wheel reports a ground hit " + grounded + " on the ground's top " + onGround);
        Debug.Log("Sprung masses sum to the car's mass " + (Mathf.Abs(sum - m_Car.mass) < 0.01f) + ", each spring pushes its share's weight " + carrying);
        Debug.Log("Wheel centres rest at 0.4 " + poses);
        foreach (WheelCollider wheel in m_Wheels)
            wheel.motorTorque = 300.0f;
    }

    void CheckDriven()
    {
        float speed = m_Car.velocity.z;
        Debug.Log("Under motor torque the car speeds up to between 3 and 6 m/s " + (speed > 3.0f && speed < 6.01f));
        float rolling = speed / (2.0f * Mathf.PI * 0.4f) * 60.0f;
        bool spinning = true;
        foreach (WheelCollider wheel in m_Wheels)
            spinning = spinning && wheel.rpm > rolling && wheel.rpm < rolling * 1.25f;
        Debug.Log("Its wheels turn a little faster than rolling " + spinning);
        foreach (WheelCollider wheel in m_Wheels)
        {
            wheel.motorTorque = 0.0f;
            wheel.brakeTorque = 3000.0f;
        }
    }

    void CheckBraked()
    {
        bool locked = true;
        foreach (WheelCollider wheel in m_Wheels)
            locked = locked && wheel.rpm == 0.0f && wheel.brakeTorque == 3000.0f;
        Debug.Log("Braked, the car stops " + (m_Car.velocity.magnitude < 0.05f) + " with its wheels held " + locked);
        Application.Quit();
    }
}
