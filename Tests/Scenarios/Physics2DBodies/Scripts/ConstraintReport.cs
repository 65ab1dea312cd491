using TolvaEngine;

// A body without gravity set moving at (3, 4) and turning at 90 degrees a second: how far it went
// and turned in ten steps under its constraints.
public class ConstraintReport : MonoBehaviour
{
    int steps;
    Vector2 start;

    void Start()
    {
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        start = body.position;
        body.velocity = new Vector2(3, 4);
        body.angularVelocity = 90;
    }

    void FixedUpdate()
    {
        if (++steps != 11)
            return;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        Vector2 moved = body.position - start;
        Debug.Log("Constraints " + (int)body.constraints + " dx " + moved.x.ToString("F3") + " dy " + moved.y.ToString("F3") +
                  " turned " + body.rotation.ToString("F3"));
    }
}
