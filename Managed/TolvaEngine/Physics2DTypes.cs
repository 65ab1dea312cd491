using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // The base of the 2D colliders: a game object's shape in the 2D world.
    public class Collider2D : Behaviour
    {
        // A trigger reports what enters and leaves it and stops nothing.
        public extern bool isTrigger { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Taken only on a rigid body with automatic mass.
        public extern float density { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether an effector on the game object acts through this collider.
        public extern bool usedByEffector { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The material the collider's shapes use; null for the settings' default.
        public extern PhysicsMaterial2D sharedMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Vector2 offset { get { Vector2 v; INTERNAL_get_offset(out v); return v; } set { INTERNAL_set_offset(ref value); } }
        // The rigid body the collider moves with; null on the ground.
        public extern Rigidbody2D attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The number of Box2D shapes the collider is made of.
        public extern int shapeCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Why the last build made no or fewer shapes: 0 none, 1 invalid geometry, 2 pieces dropped.
        public extern int errorState { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The world box of the shapes; a point at the transform without shapes.
        public Bounds bounds { get { Bounds b; INTERNAL_get_bounds(out b); return b; } }
        public bool OverlapPoint(Vector2 point) { return INTERNAL_CALL_OverlapPoint(ref point); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsTouching(Collider2D collider);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsTouchingLayers(int layerMask = -1);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool INTERNAL_CALL_OverlapPoint(ref Vector2 point);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_offset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_offset(ref Vector2 value);
    }

    // A box of size around the offset.
    public sealed class BoxCollider2D : Collider2D
    {
        public Vector2 size { get { Vector2 v; INTERNAL_get_size(out v); return v; } set { INTERNAL_set_size(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_size(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_size(ref Vector2 value);
    }

    // A circle of radius around the offset.
    public sealed class CircleCollider2D : Collider2D
    {
        public extern float radius { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // An open chain of segments that blocks from either side.
    public sealed class EdgeCollider2D : Collider2D
    {
        public extern int pointCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int edgeCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A copy of the points in the collider's local space; setting fewer than two is refused
        // with a logged error and the old points kept.
        public extern Vector2[] points { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The collider's defaults: the segment from (-0.5, 0) to (0.5, 0).
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Reset();
    }

    // Closed paths, concave or with holes, built of convex pieces.
    public sealed class PolygonCollider2D : Collider2D
    {
        // The first path (an empty array without paths); setting it leaves that one path only.
        public extern Vector2[] points { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // New paths are empty, surplus paths are dropped; a negative count throws ArgumentException.
        public extern int pathCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetTotalPointCount();
        // A copy of path index's points; ArgumentException for a path that does not exist.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Vector2[] GetPath(int index);
        // Path index becomes the points (index 0 makes the first path); a negative index throws
        // ArgumentException, one beyond the paths is refused with a logged error.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetPath(int index, Vector2[] points);

        // One path: a regular polygon of sides corners (3 or more) on the ellipse of scale around
        // offset, the first corner at the top.
        public void CreatePrimitive(int sides) { CreatePrimitive(sides, Vector2.one, Vector2.zero); }
        public void CreatePrimitive(int sides, Vector2 scale) { CreatePrimitive(sides, scale, Vector2.zero); }
        public void CreatePrimitive(int sides, Vector2 scale, Vector2 offset) { INTERNAL_CALL_CreatePrimitive(sides, ref scale, ref offset); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_CreatePrimitive(int sides, ref Vector2 scale, ref Vector2 offset);
    }

    // The friction and bounciness of the 2D colliders that use it.
    public sealed class PhysicsMaterial2D : Object
    {
        public PhysicsMaterial2D() { Internal_Create(this, null); }
        public PhysicsMaterial2D(string name) { Internal_Create(this, name); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Create(PhysicsMaterial2D material, string name);

        public extern float friction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float bounciness { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // One point of a 2D contact: where, the normal towards the receiving collider, and the two colliders.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint2D
    {
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal Collider2D m_Collider;
        internal Collider2D m_OtherCollider;

        public Vector2 point { get { return m_Point; } }
        public Vector2 normal { get { return m_Normal; } }
        public Collider2D collider { get { return m_Collider; } }
        public Collider2D otherCollider { get { return m_OtherCollider; } }
    }

    // What a collision message tells its receiver about the other side.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision2D
    {
        internal Rigidbody2D m_Rigidbody;
        internal Collider2D m_Collider;
        internal ContactPoint2D[] m_Contacts;
        internal Vector2 m_RelativeVelocity;
        internal bool m_Enabled;

        public bool enabled { get { return m_Enabled; } }
        public Rigidbody2D rigidbody { get { return m_Rigidbody; } }
        public Collider2D collider { get { return m_Collider; } }
        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
        public GameObject gameObject { get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; } }
        public ContactPoint2D[] contacts { get { return m_Contacts; } }
        public Vector2 relativeVelocity { get { return m_RelativeVelocity; } }
    }
}
