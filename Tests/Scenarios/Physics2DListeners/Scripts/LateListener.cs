using TolvaEngine;

// Added to a crate already resting on the ground: the touch goes on, so stays and no enter.
public class LateListener : MonoBehaviour
{
    bool stayed;

    void OnCollisionEnter2D(Collision2D collision)
    {
        Debug.Log("Late enter " + collision.collider.name);
    }

    void OnCollisionStay2D(Collision2D collision)
    {
        if (stayed)
            return;
        stayed = true;
        Debug.Log("Late stay " + collision.collider.name + " normal " + collision.contacts[0].normal + " contacts " +
                  collision.contacts.Length + " at the corners " + HeardReport.AtCorners(collision, transform.position.x) + " enabled " + collision.enabled);
    }
}
