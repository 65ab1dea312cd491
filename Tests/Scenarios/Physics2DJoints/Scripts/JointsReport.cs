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
    Rigidbody2D welded;
    Rigidbody2D slider;
    Rigidbody2D leader;
    RelativeJoint2D follower;
    float weldedDrift;
    float followerDrift;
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
        welded = GameObject.Find("Welded").GetComponent<Rigidbody2D>();
        slider = GameObject.Find("Slider").GetComponent<Rigidbody2D>();
        slider.velocity = new Vector2(2, 0);
        leader = GameObject.Find("Leader").GetComponent<Rigidbody2D>();
        follower = GameObject.Find("Follower").GetComponent<RelativeJoint2D>();
        Debug.Log("Follower offset " + follower.linearOffset + " angle " + follower.angularOffset.ToString("F1"));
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
        Vector2 weldedAt = welded.transform.position;
        weldedDrift = Mathf.Max(weldedDrift, (weldedAt - new Vector2(50, 0)).magnitude);
        Vector2 followerAt = follower.transform.position;
        Vector2 leaderAt = leader.transform.position;
        followerDrift = Mathf.Max(followerDrift, (followerAt - new Vector2(70, -2)).magnitude + (leaderAt - new Vector2(70, 0)).magnitude);
        if (steps == 150)
        {
            // Box2D lets a limit or a length be passed by its slop (2 degrees, 0.005 units) while it pushes back.
            Debug.Log("Hinge within limits " + (hingeLowest >= -92 && hingeHighest <= 92) + " reached its lower limit " + hingeAtLimit);
            Debug.Log("Pendulum anchors within 0.01 " + (distanceError <= 0.01f));
            Debug.Log("Rope started at " + ropeStart + " slack " + ropeSlack + " never longer " + (ropeLongest <= 2.01f) +
                      " held at its length " + (Mathf.Abs(Separation(rope) - 2) <= 0.01f));
            Vector2 towed = target.transform.position;
            Debug.Log("Target reached within 0.05 " + (towed.magnitude <= 0.05f));
            Debug.Log("Welded held within 0.01 " + (weldedDrift <= 0.01f));
            Debug.Log("Slider travelled " + (slider.transform.position.x - 60).ToString("F2") + " stopped " + (slider.velocity.magnitude < 0.0001f));
            Debug.Log("Follower and leader stayed " + (followerDrift <= 0.001f));
            follower.angularOffset = 45;
            Debug.Log("Follower angular offset set to " + follower.angularOffset.ToString("F1"));
            Application.Quit();
        }
    }
}
