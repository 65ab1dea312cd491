using TolvaEngine;

// Reports the crate's landing on the ground: the fixed step of first touch, what it touched and
// the normal, the first stay, and that stays stop once it rests asleep.
public class CrateReport : MonoBehaviour
{
    int steps;
    int lastStay;
    bool stayed;
    int enters;

    void FixedUpdate()
    {
        ++steps;
        if (steps == 40)
            Debug.Log("Crate enters so far " + enters);
        if (steps == 150)
        {
            Rigidbody2D body = GetComponent<Rigidbody2D>();
            float y = transform.position.y;
            Debug.Log("Crate at rest asleep " + body.IsSleeping() + " on the ground " + (y > 1.0f && y < 1.03f) +
                      " stays stopped " + (lastStay < steps - 2));
            Application.Quit();
        }
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        ++enters;
        Debug.Log("Crate enter " + collision.collider.name + " normal " + collision.contacts[0].normal + " step " + steps +
                  " contacts " + collision.contacts.Length + " rigidbody " + (collision.rigidbody == null) + " enabled " +
                  collision.enabled);
    }

    void OnCollisionStay2D(Collision2D collision)
    {
        lastStay = steps;
        if (stayed)
            return;
        stayed = true;
        Debug.Log("Crate stay " + collision.collider.name + " step " + steps);
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        Debug.Log("Crate exit " + collision.collider.name + " step " + steps);
    }
}
