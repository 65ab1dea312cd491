using TolvaEngine;

// Reports the rubber box's first landing and the exit of its bounce.
public class BounceReport : MonoBehaviour
{
    int steps;
    int enters;
    int exits;

    void FixedUpdate() { ++steps; }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (++enters == 1)
            Debug.Log("Ball enter " + collision.collider.name + " step " + steps);
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        if (++exits == 1)
            Debug.Log("Ball exit " + collision.collider.name + " rising " + (GetComponent<Rigidbody2D>().velocity.y > 0));
    }
}
