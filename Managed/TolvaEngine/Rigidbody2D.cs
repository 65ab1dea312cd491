using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a 2D rigid body's drawn pose follows the fixed steps between them.
    public enum RigidbodyInterpolation2D { None = 0, Interpolate = 1, Extrapolate = 2 }

    // How a 2D rigid body sleeps.
    public enum RigidbodySleepMode2D { NeverSleep = 0, StartAwake = 1, StartAsleep = 2 }

    // How a 2D rigid body meets what it moves fast towards.
    public enum CollisionDetectionMode2D { None = 0, Discrete = 0, Continuous = 1 }

    // What a 2D rigid body may not do.
    [System.Flags]
    public enum RigidbodyConstraints2D
    {
        None = 0, FreezePositionX = 1, FreezePositionY = 2, FreezePosition = 3, FreezeRotation = 4, FreezeAll = 7
    }

    // How a 2D force is applied.
    public enum ForceMode2D { Force = 0, Impulse = 1 }

    // A 2D rigid body: the game object moves as the 2D world simulates it. Angles are in degrees,
    // angular velocities in degrees per second.
    public sealed class Rigidbody2D : Component
    {
        public Vector2 position { get { Vector2 v; INTERNAL_get_position(out v); return v; } set { INTERNAL_set_position(ref value); } }
        public extern float rotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Vector2 velocity { get { Vector2 v; INTERNAL_get_velocity(out v); return v; } set { INTERNAL_set_velocity(ref value); } }
        public extern float angularVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the mass comes from the colliders' densities.
        public extern bool useAutoMass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float mass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Vector2 centerOfMass { get { Vector2 v; INTERNAL_get_centerOfMass(out v); return v; } set { INTERNAL_set_centerOfMass(ref value); } }
        public Vector2 worldCenterOfMass { get { Vector2 v; INTERNAL_get_worldCenterOfMass(out v); return v; } }
        public extern float inertia { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float drag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float angularDrag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float gravityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isKinematic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool fixedAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool freezeRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RigidbodyConstraints2D constraints { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the body takes part in the simulation.
        public extern bool simulated { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RigidbodyInterpolation2D interpolation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RigidbodySleepMode2D sleepMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CollisionDetectionMode2D collisionDetectionMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Moves to the position, or turns to the angle, over the next fixed step.
        public void MovePosition(Vector2 position) { INTERNAL_CALL_MovePosition(ref position); }
        public void MoveRotation(float angle) { INTERNAL_CALL_MoveRotation(angle); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsSleeping();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsAwake();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Sleep();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void WakeUp();

        public void AddForce(Vector2 force) { INTERNAL_CALL_AddForce(ref force, 0); }
        public void AddForce(Vector2 force, ForceMode2D mode) { INTERNAL_CALL_AddForce(ref force, (int)mode); }
        public void AddRelativeForce(Vector2 force, ForceMode2D mode = ForceMode2D.Force) { INTERNAL_CALL_AddRelativeForce(ref force, (int)mode); }
        public void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D.Force) { INTERNAL_CALL_AddForceAtPosition(ref force, ref position, (int)mode); }
        public void AddTorque(float torque, ForceMode2D mode = ForceMode2D.Force) { AddTorque(torque, (int)mode); }

        public Vector2 GetPoint(Vector2 point) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint(ref point, out v); return v; }
        public Vector2 GetRelativePoint(Vector2 relativePoint) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(ref relativePoint, out v); return v; }
        public Vector2 GetVector(Vector2 vector) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector(ref vector, out v); return v; }
        public Vector2 GetRelativeVector(Vector2 relativeVector) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(ref relativeVector, out v); return v; }
        public Vector2 GetPointVelocity(Vector2 point) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(ref point, out v); return v; }
        public Vector2 GetRelativePointVelocity(Vector2 relativePoint) { Vector2 v; INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(ref relativePoint, out v); return v; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsTouching(Collider2D collider);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsTouchingLayers(int layerMask = -1);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_position(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_position(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_velocity(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_centerOfMass(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_centerOfMass(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_worldCenterOfMass(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_MovePosition(ref Vector2 position);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_MoveRotation(float angle);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddForce(ref Vector2 force, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddRelativeForce(ref Vector2 force, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddForceAtPosition(ref Vector2 force, ref Vector2 position, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void AddTorque(float torque, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint(ref Vector2 point, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(ref Vector2 relativePoint, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector(ref Vector2 vector, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(ref Vector2 relativeVector, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(ref Vector2 point, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(ref Vector2 relativePoint, out Vector2 value);
    }
}
