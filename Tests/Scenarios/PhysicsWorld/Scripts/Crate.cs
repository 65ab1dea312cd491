using TolvaEngine;

// Tells where the crate lands (the mean of the contact points, on the floor's top) and that the
// contact then stays.
public class Crate : MonoBehaviour
{
    static string V(Vector3 v) { return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
    bool m_Stayed;

    void OnCollisionEnter(Collision collision)
    {
        Vector3 sum = Vector3.zero;
        foreach (ContactPoint contact in collision.contacts)
            sum += contact.point;
        ContactPoint first = collision.contacts[0];
        Debug.Log("Crate landed on " + collision.gameObject.name + " at " + V(sum / collision.contacts.Length) + " normal " +
                  V(first.normal) + " this " + first.thisCollider.name + " other " + first.otherCollider.name + " body " +
                  (collision.rigidbody == null));
    }

    void OnCollisionStay(Collision collision)
    {
        if (m_Stayed)
            return;
        m_Stayed = true;
        Debug.Log("Crate stays on " + collision.collider.name);
    }

    void OnCollisionExit(Collision collision)
    {
        Debug.Log("Crate left " + collision.collider.name);
    }
}
