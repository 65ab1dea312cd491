using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // One point where two colliders touch, as the collider told of the contact sees it.
    public struct ContactPoint
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal int m_ThisColliderInstanceID;
        internal int m_OtherColliderInstanceID;

        public Vector3 point { get { return m_Point; } }
        // Away from the other collider.
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return ColliderFromInstanceID(m_ThisColliderInstanceID); } }
        public Collider otherCollider { get { return ColliderFromInstanceID(m_OtherColliderInstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Collider ColliderFromInstanceID(int instanceID);
    }

    // What a collision message tells of the other side of a contact.
    public class Collision
    {
        internal Vector3 m_Impulse;
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;

        // The velocity of the two bodies relative to each other, the same for both sides of the
        // contact; a new contact tells the velocity they met with, before they were parted.
        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public Transform transform { get { return m_Rigidbody != null ? m_Rigidbody.transform : (m_Collider != null ? m_Collider.transform : null); } }
        public GameObject gameObject { get { return m_Rigidbody != null ? m_Rigidbody.gameObject : (m_Collider != null ? m_Collider.gameObject : null); } }
        public ContactPoint[] contacts { get { return m_Contacts; } }
        // The total impulse the other side took at the contact's points (zero unless impulses were asked for).
        public Vector3 impulse { get { return m_Impulse; } }
    }
}
