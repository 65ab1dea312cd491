using TolvaEngine;

// A ball dropped into the corner of an L-shaped polygon lands on its floor and stays there.
public class BallReport : MonoBehaviour
{
    public PolygonCollider2D corner;
    int steps;

    void Start()
    {
        Debug.Log("Corner paths " + corner.pathCount + " points " + corner.GetTotalPointCount() + " pieces at least two " +
                  (corner.shapeCount >= 2) + " error " + corner.errorState);
        CircleCollider2D ball = GetComponent<CircleCollider2D>();
        ball.density = 4;
        Debug.Log("Ball density on a fixed mass " + ball.density);
        GetComponent<Rigidbody2D>().useAutoMass = true;
        ball.density = 4;
        Debug.Log("Ball density with automatic mass " + ball.density);
    }

    void FixedUpdate()
    {
        if (++steps != 150)
            return;
        Vector3 p = transform.position;
        Debug.Log("Ball held by the corner " + (p.y > 1.45f && p.y < 1.56f && p.x > 1.4f && p.x < 4.0f));
        Application.Quit();
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (steps < 150)
            Debug.Log("Ball enter " + collision.collider.name + " normal " + collision.contacts[0].normal);
    }
}
