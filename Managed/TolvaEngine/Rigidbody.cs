using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Axes a rigid body may not move along or turn about.
    public enum RigidbodyConstraints
    {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    }

    // How a force changes a body's motion: Force and Acceleration act over the physics step,
    // Impulse and VelocityChange at once; Acceleration and VelocityChange ignore the mass.
    public enum ForceMode
    {
        Force = 0,
        Impulse = 1,
        VelocityChange = 2,
        Acceleration = 5,
    }

    public enum RigidbodyInterpolation
    {
        None = 0,
        Interpolate = 1,
        Extrapolate = 2,
    }

    public enum CollisionDetectionMode
    {
        Discrete = 0,
        Continuous = 1,
        ContinuousDynamic = 2,
    }

    // Moves its game object, and the colliders below it, under the physics simulation.
    public sealed class Rigidbody : Component
    {
        // Kilograms, kept within 1e-7 .. 1e9.
        public extern float mass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float drag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float angularDrag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useGravity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A kinematic body follows its transform and pushes others; forces do not move it.
        public extern bool isKinematic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool freezeRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RigidbodyConstraints constraints { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CollisionDetectionMode collisionDetectionMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool detectCollisions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RigidbodyInterpolation interpolation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Metres a second.
        public Vector3 velocity { get { Vector3 v; INTERNAL_get_velocity(out v); return v; } set { INTERNAL_set_velocity(ref value); } }
        // Radians a second.
        public Vector3 angularVelocity { get { Vector3 v; INTERNAL_get_angularVelocity(out v); return v; } set { INTERNAL_set_angularVelocity(ref value); } }
        // In the body's space; setting it stops its computation from the colliders.
        public Vector3 centerOfMass { get { Vector3 v; INTERNAL_get_centerOfMass(out v); return v; } set { INTERNAL_set_centerOfMass(ref value); } }
        public Vector3 inertiaTensor { get { Vector3 v; INTERNAL_get_inertiaTensor(out v); return v; } set { INTERNAL_set_inertiaTensor(ref value); } }

        // The body's pose in the physics world; setting either teleports it.
        public Vector3 position { get { Vector3 v; INTERNAL_get_position(out v); return v; } set { INTERNAL_set_position(ref value); } }
        public Quaternion rotation { get { Quaternion q; INTERNAL_get_rotation(out q); return q; } set { INTERNAL_set_rotation(ref value); } }
        public Vector3 worldCenterOfMass { get { Vector3 v; INTERNAL_get_worldCenterOfMass(out v); return v; } }

        public void AddForce(Vector3 force, ForceMode mode = ForceMode.Force) { INTERNAL_CALL_AddForce(ref force, mode); }
        public void AddForce(float x, float y, float z, ForceMode mode = ForceMode.Force) { AddForce(new Vector3(x, y, z), mode); }
        // A force in the body's own axes, through its centre of mass.
        public void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode.Force) { INTERNAL_CALL_AddRelativeForce(ref force, mode); }
        public void AddTorque(Vector3 torque, ForceMode mode = ForceMode.Force) { INTERNAL_CALL_AddTorque(ref torque, mode); }
        public void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode.Force) { INTERNAL_CALL_AddRelativeTorque(ref torque, mode); }
        // A force at a world point: it also turns the body.
        public void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode.Force)
        {
            INTERNAL_CALL_AddForceAtPosition(ref force, ref position, mode);
        }
        // A push away from the explosion's centre, fading to nothing at radius (0: everywhere).
        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier = 0.0f,
                                      ForceMode mode = ForceMode.Force)
        {
            INTERNAL_CALL_AddExplosionForce(explosionForce, ref explosionPosition, explosionRadius, upwardsModifier, mode);
        }

        public Vector3 ClosestPointOnBounds(Vector3 position) { Vector3 v; INTERNAL_CALL_ClosestPointOnBounds(ref position, out v); return v; }
        // The velocity of a world point moving with the body.
        public Vector3 GetPointVelocity(Vector3 worldPoint) { Vector3 v; INTERNAL_CALL_GetPointVelocity(ref worldPoint, out v); return v; }
        // The same for the body's position plus the offset (in world axes).
        public Vector3 GetRelativePointVelocity(Vector3 relativePoint) { Vector3 v; INTERNAL_CALL_GetRelativePointVelocity(ref relativePoint, out v); return v; }
        // A kinematic body moves there during the next step; another body is placed there.
        public void MovePosition(Vector3 position) { INTERNAL_CALL_MovePosition(ref position); }
        public void MoveRotation(Quaternion rotation) { INTERNAL_CALL_MoveRotation(ref rotation); }
        public void Sleep() { INTERNAL_CALL_Sleep(); }
        // Mass and inertia from the colliders filled at this density.
        public void SetDensity(float density) { INTERNAL_CALL_SetDensity(density); }

        // Whether the body's colliders, moved along the direction, hit anything within maxDistance.
        public bool SweepTest(Vector3 direction, out RaycastHit hitInfo, float maxDistance = Mathf.Infinity,
                              QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction.UseGlobal)
        {
            return INTERNAL_CALL_SweepTest(ref direction, out hitInfo, maxDistance, queryTriggerInteraction);
        }

        public RaycastHit[] SweepTestAll(Vector3 direction, float maxDistance = Mathf.Infinity,
                                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction.UseGlobal)
        {
            return INTERNAL_CALL_SweepTestAll(ref direction, maxDistance, queryTriggerInteraction);
        }

        public bool IsSleeping() { return INTERNAL_CALL_IsSleeping(); }
        public void WakeUp() { INTERNAL_CALL_WakeUp(); }
        // The centre of mass and the inertia computed from the colliders again.
        public void ResetCenterOfMass() { INTERNAL_CALL_ResetCenterOfMass(); }
        public void ResetInertiaTensor() { INTERNAL_CALL_ResetInertiaTensor(); }

        // The axes of the inertia tensor; setting it stops its computation from the colliders.
        public Quaternion inertiaTensorRotation
        {
            get { Quaternion q; INTERNAL_get_inertiaTensorRotation(out q); return q; }
            set { INTERNAL_set_inertiaTensorRotation(ref value); }
        }
        // Radians a second the body never spins faster than.
        public extern float maxAngularVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The most speed the body is given to leave an overlap.
        public extern float maxDepenetrationVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The solver's iterations for the body's contacts and joints.
        public extern int solverIterationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The kinetic energy per unit of mass below which the body may sleep.
        public extern float sleepThreshold { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Retired: false and 0, whatever is set.
        public extern bool useConeFriction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float sleepVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float sleepAngularVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern bool INTERNAL_CALL_IsSleeping();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_WakeUp();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_ResetCenterOfMass();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_ResetInertiaTensor();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_inertiaTensorRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_inertiaTensorRotation(ref Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_position(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_rotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_worldCenterOfMass(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddForce(ref Vector3 force, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddRelativeForce(ref Vector3 force, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddTorque(ref Vector3 torque, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddRelativeTorque(ref Vector3 torque, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_AddForceAtPosition(ref Vector3 force, ref Vector3 position, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_AddExplosionForce(float force, ref Vector3 position, float radius, float upwardsModifier, ForceMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_ClosestPointOnBounds(ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetPointVelocity(ref Vector3 point, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetRelativePointVelocity(ref Vector3 offset, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_MovePosition(ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_MoveRotation(ref Quaternion rotation);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_Sleep();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_SetDensity(float density);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool INTERNAL_CALL_SweepTest(ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern RaycastHit[] INTERNAL_CALL_SweepTestAll(ref Vector3 direction, float maxDistance, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_velocity(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_angularVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_angularVelocity(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_centerOfMass(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_centerOfMass(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_inertiaTensor(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_inertiaTensor(ref Vector3 value);
    }
}
