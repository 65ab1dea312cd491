using TolvaEngine;

// Watches the jointed weights for three seconds: the hinge's angle between its limits, the
// distance joint's anchors at their distance, the rope never longer than its length, and the
// target joint's body reaching the new target.
public class JointsReport : MonoBehaviour
{
    HingeJoint2D hinge;
    DistanceJoint2D pendulum;
    DistanceJoint2D rope;
    TargetJoint2D target;
    int steps;
    float hingeLowest = 1000;
    float hingeHighest = -1000;
    bool hingeAtLimit;
    float distanceError;
    float ropeLongest;
    bool ropeSlack;
    float ropeStart;

    void Start()
    {
        hinge = GameObject.Find("Hinged").GetComponent<HingeJoint2D>();
        pendulum = GameObject.Find("Pendulum").GetComponent<DistanceJoint2D>();
        rope = GameObject.Find("Climber").GetComponent<DistanceJoint2D>();
        target = GameObject.Find("Towed").GetComponent<TargetJoint2D>();
        JointAngleLimits2D limits = hinge.limits;
        Debug.Log("Hinge limits " + limits.min + " " + limits.max + " connected anchor " + hinge.connectedAnchor);
        Debug.Log("Pendulum distance " + pendulum.distance + " rope distance " + rope.distance + " rope only " + rope.maxDistanceOnly);
        Debug.Log("Target starts at " + target.target);
        pendulum.GetComponent<Rigidbody2D>().velocity = new Vector2(3, 0);
        hinge.GetComponent<Rigidbody2D>().velocity = new Vector2(4.6f, 0);
        ropeStart = Separation(rope);
        target.target = Vector2.zero;
    }

    static float Separation(DistanceJoint2D joint)
    {
        Vector2 own = joint.transform.position;
        return (own - joint.connectedAnchor).magnitude;
    }

    void FixedUpdate()
    {
        ++steps;
        float angle = hinge.jointAngle;
        hingeLowest = Mathf.Min(hingeLowest, angle);
        hingeHighest = Mathf.Max(hingeHighest, angle);
        hingeAtLimit |= hinge.limitState == JointLimitState2D.LowerLimit;
        distanceError = Mathf.Max(distanceError, Mathf.Abs(Separation(pendulum) - pendulum.distance));
        float ropeLength = Separation(rope);
        ropeLongest = Mathf.Max(ropeLongest, ropeLength);
        ropeSlack |= ropeLength < 1.9f;
        if (steps == 150)
        {
            // Box2D lets a limit or a length be passed by its slop (2 degrees, 0.005 units) while it pushes back.
            Debug.Log("Hinge within limits " + (hingeLowest >= -92 && hingeHighest <= 92) + " reached its lower limit " + hingeAtLimit);
            Debug.Log("Pendulum anchors within 0.01 " + (distanceError <= 0.01f));
            Debug.Log("Rope started at " + ropeStart + " slack " + ropeSlack + " never longer " + (ropeLongest <= 2.01f) +
                      " held at its length " + (Mathf.Abs(Separation(rope) - 2) <= 0.01f));
            Vector2 towed = target.transform.position;
            Debug.Log("Target reached within 0.05 " + (towed.magnitude <= 0.05f));
            Application.Quit();
        }
    }
}
