using TolvaEngine;

// The listening crate: its landing on the ground (step, other collider, normal, contact points),
// its first stay, and the exit once it is thrown up at step 60.
public class HeardReport : MonoBehaviour
{
    int steps;
    int enters;
    bool stayed;

    void FixedUpdate()
    {
        ++steps;
        if (steps == 60)
            GetComponent<Rigidbody2D>().velocity = new Vector2(0, 5);
        if (steps == 90)
        {
            Debug.Log("Heard enters " + enters);
            Application.Quit();
        }
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        ++enters;
        Debug.Log("Heard enter " + collision.collider.name + " step " + steps + " normal " + collision.contacts[0].normal +
                  " contacts " + collision.contacts.Length + " at the corners " + AtCorners(collision, transform.position.x));
    }

    // Every contact point lies on the ground's top face (y 0.5) at a bottom corner of the unit
    // box (x 0.5 from its centre), both within the two skins of 0.01 that Box2D clips with.
    public static bool AtCorners(Collision2D collision, float x)
    {
        foreach (ContactPoint2D contact in collision.contacts)
        {
            float side = Mathf.Abs(contact.point.x - x);
            if (Mathf.Abs(contact.point.y - 0.5f) > 0.02f || Mathf.Abs(side - 0.5f) > 0.03f)
                return false;
        }
        return true;
    }

    void OnCollisionStay2D(Collision2D collision)
    {
        if (stayed)
            return;
        stayed = true;
        Debug.Log("Heard stay " + collision.collider.name + " step " + steps);
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        Debug.Log("Heard exit " + collision.collider.name + " step " + steps);
    }
}
