using TolvaEngine;

// A weight on a joint of break force 1: its weight (9.81) breaks the joint in the first step.
public class BreakReport : MonoBehaviour
{
    int steps;
    int breaks;

    void FixedUpdate()
    {
        ++steps;
        if (steps == 10)
            Debug.Log("Brittle breaks " + breaks + " joint gone " + (GetComponent<DistanceJoint2D>() == null) +
                      " falling " + (GetComponent<Rigidbody2D>().velocity.y < -1));
    }

    void OnJointBreak2D(Joint2D joint)
    {
        ++breaks;
        Debug.Log("Brittle joint broke at step " + steps + " " + joint.GetType().Name + " force above 1 " +
                  (joint.reactionForce.magnitude > 1));
    }
}
