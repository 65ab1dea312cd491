using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The base of the 3D colliders: the shape a game object has for physics and queries.
    public class Collider : Component
    {
        // Whether the collider takes part; a disabled collider has no shape.
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A trigger reports what enters it and stops nothing.
        public extern bool isTrigger { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The distance at which contacts begin; above 0.
        public extern float contactOffset { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The collider's own instance of its material, made on the first read.
        public extern PhysicMaterial material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The material as named, shared with every other user of it; null for the default.
        public extern PhysicMaterial sharedMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The body the collider moves with; null for a static collider.
        public extern Rigidbody attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The world-space box around the shape.
        public Bounds bounds { get { Bounds b; INTERNAL_get_bounds(out b); return b; } }

        // The point of the bounds closest to position.
        public Vector3 ClosestPointOnBounds(Vector3 position)
        {
            Vector3 closest;
            INTERNAL_CALL_ClosestPointOnBounds(this, ref position, out closest);
            return closest;
        }

        // The first point where the ray meets this collider within maxDistance.
        public bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance)
        {
            hitInfo = new RaycastHit();
            if (!Internal_Raycast(ref ray, maxDistance, out hitInfo.m_Point, out hitInfo.m_Normal, out hitInfo.m_Distance,
                                  out hitInfo.m_FaceID, out hitInfo.m_UV))
                return false;
            hitInfo.m_Collider = this;
            return true;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ClosestPointOnBounds(Collider self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_Raycast(ref Ray ray, float maxDistance, out Vector3 point, out Vector3 normal, out float distance,
                                     out int faceID, out Vector2 uv);
    }
}
