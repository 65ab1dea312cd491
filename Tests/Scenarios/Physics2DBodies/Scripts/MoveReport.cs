using TolvaEngine;

// MovePosition over one step from a body moving at (1, 0): during the move scripts see that
// velocity, the body reaches the target, and the velocity comes back; a gravity scale set during
// the move pulls the body from the move's end.
public class MoveReport : MonoBehaviour
{
    int steps;
    Vector2 target;

    void Start() { GetComponent<Rigidbody2D>().velocity = new Vector2(1, 0); }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 5)
        {
            target = body.position + new Vector2(0.5f, 0.25f);
            body.MovePosition(target);
            body.gravityScale = 1;
            Debug.Log("Mover velocity during the move " + body.velocity);
        }
        if (steps == 6)
            Debug.Log("Mover off the target by " + (body.position - target).magnitude.ToString("F4") + " velocity " + body.velocity);
        if (steps == 11)
            Debug.Log("Mover falls after its move vy " + body.velocity.y.ToString("F3"));
    }
}
