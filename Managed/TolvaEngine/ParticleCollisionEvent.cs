using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // One collision of a particle with a collider in the last completed update, in world space.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct ParticleCollisionEvent
    {
        Vector3 m_Intersection;
        Vector3 m_Normal;
        Vector3 m_Velocity;
        int m_ColliderInstanceID;

        public Vector3 intersection { get { return m_Intersection; } }
        public Vector3 normal { get { return m_Normal; } }
        // The particle's velocity before the collision.
        public Vector3 velocity { get { return m_Velocity; } }
        // The 3D collider hit; null for a 2D one (see colliderComponent).
        public Collider collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }
        // The collider hit, 3D or 2D.
        public Component colliderComponent { get { return InstanceIDToColliderComponent(m_ColliderInstanceID); } }
    }

    // The collision events of a particle system with collision messages on.
    public static class ParticlePhysicsExtensions
    {
        // The number of events of the last completed update, over all game objects: always
        // enough room for one game object's events.
        public static int GetSafeCollisionEventSize(this ParticleSystem system) { return ParticleSystemExtensionsImpl.GetSafeCollisionEventSize(system); }
        // Copies the events of the last completed update that hit the game object's colliders into
        // the array, as many as it holds; returns how many.
        public static int GetCollisionEvents(this ParticleSystem system, GameObject gameObject, ParticleCollisionEvent[] events)
        {
            return ParticleSystemExtensionsImpl.GetCollisionEvents(system, gameObject, events);
        }
    }
}
