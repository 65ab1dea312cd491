using TolvaEngine;

// The force an effector put on this body in the one step after their contact began, read from
// the velocity it gained (mass times velocity over the step), and logged a few steps later, one
// body after the other.
public class PushReport : MonoBehaviour
{
    int steps;
    Vector2 force;

    static int Whole(float value) { return (int)Mathf.Round(value); }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 3)
            force = body.velocity * body.mass / Time.fixedDeltaTime;
        if (name == "Pulled" && steps == 5)
            Debug.Log("Pulled toward the attractor with " + (-force.x).ToString("F3") + " sideways " + Whole(force.y));
        if (name == "Pushed" && steps == 6)
            Debug.Log("Area pushes (" + Whole(force.x) + ", " + Whole(force.y) + ")");
        if (name == "TurnedPushed" && steps == 7)
            Debug.Log("Turned area pushes (" + Whole(force.x) + ", " + Whole(force.y) + ")");
    }
}
