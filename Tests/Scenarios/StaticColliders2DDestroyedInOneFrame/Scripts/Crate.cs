using TolvaEngine;

// Counts the collision messages of a crate and names the last collider it began to touch.
public class Crate : MonoBehaviour
{
    public int enters;
    public int exits;
    public string lastTouched = "nothing";

    void OnCollisionEnter2D(Collision2D collision)
    {
        ++enters;
        lastTouched = collision.collider.name;
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        ++exits;
    }
}
