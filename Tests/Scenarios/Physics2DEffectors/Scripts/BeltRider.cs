using TolvaEngine;

// A crate on a frictionless conveyor belt of speed 1: each step makes up a tenth of the speed it
// still lacks.
public class BeltRider : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 12)
            Debug.Log("Crate on the belt after 11 steps vx " + body.velocity.x.ToString("F4"));
        if (steps == 200)
            Debug.Log("Crate at the belt's speed " + (body.velocity.x > 0.999f && body.velocity.x < 1.001f));
    }
}
