using TolvaEngine;

// Watches the joints' bodies over two seconds of fixed steps (0.02 s each) and tells what they did.
public class Referee : MonoBehaviour
{
    int m_Steps;
    float m_Lowest;
    float m_Widest;
    float m_MotorAngle;

    void Start()
    {
        GameObject.Find("Upper").GetComponent<Rigidbody>().angularVelocity = new Vector3(0, 0, 2);
    }

    void FixedUpdate()
    {
        ++m_Steps;
        float angle = GameObject.Find("Pendulum").GetComponent<HingeJoint>().angle;
        m_Lowest = Mathf.Min(m_Lowest, angle);
        m_Widest = Mathf.Max(m_Widest, Mathf.Abs(angle));
        if (m_Steps == 2)
            Debug.Log("Weak joint gone " + (GameObject.Find("Weak").GetComponent<FixedJoint>() == null) + ", strong joint kept " +
                      (GameObject.Find("Strong").GetComponent<FixedJoint>() != null));
        // The motor's speed from two fixed steps' angles, once it has spun up.
        float motorAngle = GameObject.Find("Motor").GetComponent<HingeJoint>().angle;
        if (m_Steps == 11)
            Debug.Log(string.Format("Motor turns the hinge at {0:F0} degrees a second", (motorAngle - m_MotorAngle) / 0.02f));
        m_MotorAngle = motorAngle;
        if (m_Steps == 50)
        {
            Transform upper = GameObject.Find("Upper").transform;
            Vector3 local = upper.InverseTransformPoint(GameObject.Find("Lower").transform.position);
            Debug.Log("Pair turned " + (Mathf.Abs(upper.up.x) > 0.1f) + ", kept its pose " +
                      ((local - new Vector3(0, -1.5f, 0)).magnitude < 0.02f));
        }
        if (m_Steps != 100)
            return;
        Debug.Log(string.Format("Spring held the hinge at {0:F0}", GameObject.Find("Sprung").GetComponent<HingeJoint>().angle));
        Debug.Log("Pendulum stayed within its limits " + (m_Widest < 33) + ", stopped at its limit " + (Mathf.Abs(m_Lowest + 30) < 3));
        Debug.Log(string.Format("Strong holds at {0:F2}, weak fell {1}", GameObject.Find("Strong").transform.position.y,
                                GameObject.Find("Weak").transform.position.y < -5));
        Vector3 limb = GameObject.Find("Limb").transform.position - new Vector3(29, 5, 0);
        float below = Mathf.Atan2(-limb.y, limb.x) * Mathf.Rad2Deg;
        Debug.Log("Limb swung down to its swing limit " + (Mathf.Abs(below - 40) < 3) + ", 1 m from its anchor " + (Mathf.Abs(limb.magnitude - 1) < 0.02f));
        Vector3 ball = GameObject.Find("Ball").transform.position;
        Debug.Log("Free axes let the body fall " + (GameObject.Find("Free").transform.position.y < -14) + ", the ball joint keeps 1 m " +
                  (Mathf.Abs((ball - new Vector3(17, 5, 0)).magnitude - 1) < 0.02f) + " and swung down " + (ball.y < 4.5f));
        Application.Quit();
    }
}
