using TolvaEngine;

// Names the colliders its crate begins and ends touching.
public class Crate : MonoBehaviour
{
    public string entered = "";
    public int exits;

    void OnCollisionEnter2D(Collision2D collision)
    {
        entered += (entered.Length > 0 ? " " : "") + collision.collider.name;
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        ++exits;
    }
}
