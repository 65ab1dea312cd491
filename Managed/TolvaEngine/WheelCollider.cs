using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a tire's grip follows its slip: it rises from zero to the extremum value at the extremum
    // slip, eases to the asymptote value at the asymptote slip and stays there; the stiffness
    // scales the whole curve (0 gives no grip at all).
    public struct WheelFrictionCurve
    {
        float m_ExtremumSlip;
        float m_ExtremumValue;
        float m_AsymptoteSlip;
        float m_AsymptoteValue;
        float m_Stiffness;

        public float extremumSlip { get { return m_ExtremumSlip; } set { m_ExtremumSlip = value; } }
        public float extremumValue { get { return m_ExtremumValue; } set { m_ExtremumValue = value; } }
        public float asymptoteSlip { get { return m_AsymptoteSlip; } set { m_AsymptoteSlip = value; } }
        public float asymptoteValue { get { return m_AsymptoteValue; } set { m_AsymptoteValue = value; } }
        public float stiffness { get { return m_Stiffness; } set { m_Stiffness = value; } }
    }

    // Where a wheel touches the ground, and how its tire slips there.
    public struct WheelHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        Vector3 m_ForwardDir;
        Vector3 m_SidewaysDir;
        float m_Force;
        float m_ForwardSlip;
        float m_SidewaysSlip;
        Collider m_Collider;

        // The contact point and the ground's normal there.
        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        // The tire's rolling and sideways directions along the ground.
        public Vector3 forwardDir { get { return m_ForwardDir; } set { m_ForwardDir = value; } }
        public Vector3 sidewaysDir { get { return m_SidewaysDir; } set { m_SidewaysDir = value; } }
        // The suspension spring's push (newtons).
        public float force { get { return m_Force; } set { m_Force = value; } }
        // The slip along the tire (its spin against the ground's speed) and across it (radians).
        public float forwardSlip { get { return m_ForwardSlip; } set { m_ForwardSlip = value; } }
        public float sidewaysSlip { get { return m_SidewaysSlip; } set { m_SidewaysSlip = value; } }
        // What the wheel stands on.
        public Collider collider { get { return m_Collider; } set { m_Collider = value; } }
    }

    // A wheel with suspension and tire friction. It belongs to the nearest Rigidbody on its game
    // object or above, at most 20 wheels per body; the suspension hangs from center along the
    // body's down axis, suspensionDistance long, and rests at suspensionSpring.targetPosition
    // (0 fully extended, 1 fully compressed) when it carries sprungMass.
    public sealed class WheelCollider : Collider
    {
        // The top of the suspension in the game object's space.
        public Vector3 center { get { Vector3 v; INTERNAL_get_center(out v); return v; } set { INTERNAL_set_center(ref value); } }
        public extern float radius { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The length of the suspension travel.
        public extern float suspensionDistance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The spring and damper rates and the rest point (0..1 along the travel).
        public JointSpring suspensionSpring
        {
            get { JointSpring v; INTERNAL_get_suspensionSpring(out v); return v; }
            set { INTERNAL_set_suspensionSpring(ref value); }
        }
        // How far above the wheel's lowest point the suspension and tire forces act.
        public extern float forceAppPointDistance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The wheel's own mass (kilograms, at least 0.00001) and the damping of its spin (at least 0.001).
        public extern float mass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float wheelDampingRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The tire's grip along and across its rolling direction.
        public WheelFrictionCurve forwardFriction
        {
            get { WheelFrictionCurve v; INTERNAL_get_forwardFriction(out v); return v; }
            set { INTERNAL_set_forwardFriction(ref value); }
        }
        public WheelFrictionCurve sidewaysFriction
        {
            get { WheelFrictionCurve v; INTERNAL_get_sidewaysFriction(out v); return v; }
            set { INTERNAL_set_sidewaysFriction(ref value); }
        }
        // The torque (newton metres) that drives the wheel forwards (negative: backwards).
        public extern float motorTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The torque that holds the wheel against its spin.
        public extern float brakeTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The turn about the body's up axis, degrees (within -360..360).
        public extern float steerAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the wheel touches the ground.
        public extern bool isGrounded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The part of the body's mass this wheel's spring carries at rest.
        public extern float sprungMass { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The spin, revolutions a minute.
        public extern float rpm { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Below speedThreshold (metres a second along the body) every fixed step updates the
        // wheels stepsBelowThreshold times, above it stepsAboveThreshold times; all above 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
        // The ground contact; false (and hit untouched) while the wheel is in the air.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetGroundHit(out WheelHit hit);
        // The wheel's centre and rotation in the world, steered, spun and on its suspension.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetWorldPose(out Vector3 pos, out Quaternion quat);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_suspensionSpring(out JointSpring value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_suspensionSpring(ref JointSpring value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_forwardFriction(out WheelFrictionCurve value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_forwardFriction(ref WheelFrictionCurve value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_sidewaysFriction(out WheelFrictionCurve value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_sidewaysFriction(ref WheelFrictionCurve value);
    }
}
