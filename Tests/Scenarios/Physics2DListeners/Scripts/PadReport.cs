using TolvaEngine;

// A static pad that listens for what lands on it (the pebble has no script of its own).
public class PadReport : MonoBehaviour
{
    int steps;
    int enters;

    void FixedUpdate() { ++steps; }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (++enters == 1)
            Debug.Log("Pad enter " + collision.collider.name + " step " + steps + " normal " + collision.contacts[0].normal +
                      " contacts " + collision.contacts.Length + " rigidbody " + (collision.rigidbody != null));
    }
}
