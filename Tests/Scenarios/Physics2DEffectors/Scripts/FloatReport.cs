using TolvaEngine;

// A unit circle of mass 1 in a fluid of density 2 whose surface lies at y 0. Once its contact
// began it is put back with its centre on the surface at rest: the next step lifts it by the
// half-submerged area (no drag acts on a body at rest). Left alone, it comes to float; the game
// ends after that.
public class FloatReport : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (steps == 2)
        {
            body.position = new Vector2(500, 0);
            body.velocity = Vector2.zero;
            body.angularVelocity = 0;
        }
        if (steps == 3)
        {
            float lift = body.velocity.y * body.mass / Time.fixedDeltaTime - Physics2D.gravity.y * body.mass;
            Debug.Log("Floater lift " + lift.ToString("F3") + " vy " + body.velocity.y.ToString("F4"));
        }
        if (steps == 400)
            Debug.Log("Floater floats above its centre " + (body.position.y > 0 && body.position.y < 1 && Mathf.Abs(body.velocity.y) < 0.01f));
        if (steps == 401)
            Application.Quit();
    }
}
