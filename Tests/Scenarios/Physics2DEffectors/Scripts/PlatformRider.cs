using TolvaEngine;

// A ball meeting a one-way platform: the riser comes from below at 5 units a second without
// gravity, the lander falls onto it from above.
public class PlatformRider : MonoBehaviour
{
    int steps;

    void Start()
    {
        if (name == "Riser")
            GetComponent<Rigidbody2D>().velocity = new Vector2(0, 5);
    }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody2D body = GetComponent<Rigidbody2D>();
        if (name == "Riser" && steps == 61)
            Debug.Log("Riser passed through the platform " + (body.position.y > 1) + " y " + body.position.y.ToString("F2"));
        if (name == "Lander" && steps == 100)
            Debug.Log("Lander stands on the platform " + (body.position.y > 0.4f && body.position.y < 0.6f && Mathf.Abs(body.velocity.y) < 0.01f));
    }
}
