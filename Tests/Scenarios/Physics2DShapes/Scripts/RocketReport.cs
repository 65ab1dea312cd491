using TolvaEngine;

// A box driven upward into an edge chain from below is stopped by it: the edges block from
// either side.
public class RocketReport : MonoBehaviour
{
    public EdgeCollider2D ceiling;
    int steps;

    void Start()
    {
        Debug.Log("Ceiling points " + ceiling.pointCount + " edges " + ceiling.edgeCount + " shapes " + ceiling.shapeCount);
    }

    void FixedUpdate()
    {
        GetComponent<Rigidbody2D>().velocity = new Vector2(0, 3);
        if (++steps == 100)
            Debug.Log("Rocket held below the ceiling " + (transform.position.y < 3.0f && transform.position.y > 2.5f));
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        Debug.Log("Rocket enter " + collision.collider.name + " normal " + collision.contacts[0].normal.ToString("F1"));
    }
}
