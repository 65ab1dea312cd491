using TolvaEngine;

// Counts the collision messages of its box and logs every touch it loses.
public class Box : MonoBehaviour
{
    public int enters;
    public int stays;

    void OnCollisionEnter2D(Collision2D collision)
    {
        ++enters;
    }

    void OnCollisionStay2D(Collision2D collision)
    {
        ++stays;
    }

    void OnCollisionExit2D(Collision2D collision)
    {
        Debug.Log(name + " lost " + collision.collider.name + " in step " + Rows.Steps);
    }
}
