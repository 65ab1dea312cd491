using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Which sides of a character controller met something during its last move.
    [Flags]
    public enum CollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4,
        CollidedSides = 1,
        CollidedAbove = 2,
        CollidedBelow = 4
    }

    // An upright capsule that a script moves: it slides along what it meets, climbs steps up to
    // stepOffset and refuses slopes steeper than slopeLimit, without being pushed by physics. Each
    // surface met during a move is sent to the game object's scripts as
    // OnControllerColliderHit(ControllerColliderHit).
    public sealed class CharacterController : Collider
    {
        // Moves by the displacement (no gravity); where the move met something.
        public CollisionFlags Move(Vector3 motion) { return (CollisionFlags)INTERNAL_CALL_Move(this, ref motion); }
        // Moves at the horizontal speed (metres per second) under gravity; the speed given in the
        // air is ignored. Whether it stands on something afterwards.
        public bool SimpleMove(Vector3 speed) { return INTERNAL_CALL_SimpleMove(this, ref speed); }

        // Whether the last move ended on something below.
        public extern bool isGrounded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The displacement of the last move over the frame's time.
        public Vector3 velocity { get { Vector3 v; INTERNAL_get_velocity(out v); return v; } }
        // Where the last move met something.
        public extern CollisionFlags collisionFlags { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float radius { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The whole height, caps included.
        public extern float height { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The capsule's centre in the game object's space.
        public Vector3 center { get { Vector3 v; INTERNAL_get_center(out v); return v; } set { INTERNAL_set_center(ref value); } }
        // The steepest slope walked up, in degrees.
        public extern float slopeLimit { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The highest step climbed; 0 up to the height.
        public extern float stepOffset { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // How far other colliders may sink into the capsule; not negative.
        public extern float skinWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether bodies and other controllers collide with this one.
        public extern bool detectCollisions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_SimpleMove(CharacterController self, ref Vector3 speed);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);
    }

    // One surface or controller a CharacterController met during a move.
    public class ControllerColliderHit
    {
        internal CharacterController m_Controller;
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal int m_Push;

        // The controller that moved.
        public CharacterController controller { get { return m_Controller; } }
        // What it met: a collider, or another controller.
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }
        public GameObject gameObject { get { return m_Collider != null ? m_Collider.gameObject : null; } }
        public Transform transform { get { return m_Collider != null ? m_Collider.transform : null; } }
        // Where they met, in world space, and the surface's normal there.
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        // The direction and the length of the move when they met.
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }
    }
}
