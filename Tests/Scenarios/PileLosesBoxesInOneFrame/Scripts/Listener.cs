using TolvaEngine;

// Logs every touch its box loses and every trigger it leaves, and counts the touches it begins.
public class Listener : MonoBehaviour
{
    public int touches;

    void OnCollisionEnter(Collision collision)
    {
        ++touches;
    }

    void OnCollisionExit(Collision collision)
    {
        Debug.Log(name + " left " + collision.collider.name + " in step " + Pile.Steps);
    }

    void OnTriggerExit(Collider other)
    {
        Debug.Log(name + " left " + other.name + " in step " + Pile.Steps);
    }
}
