using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // The base of the 2D joints: ties this game object's Rigidbody2D to the connected body, or to
    // a point in the world without one.
    public class Joint2D : Behaviour
    {
        // The other body; null ties the joint to the world.
        public extern Rigidbody2D connectedBody { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the two joined bodies still collide with each other.
        public extern bool enableCollision { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The reaction force and torque beyond which the joint breaks (OnJointBreak2D, then it is destroyed).
        public extern float breakForce { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float breakTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 reactionForce { get { return GetReactionForce(Time.fixedDeltaTime); } }
        public float reactionTorque { get { return GetReactionTorque(Time.fixedDeltaTime); } }

        // The joint's reaction over a step of timeStep seconds.
        public Vector2 GetReactionForce(float timeStep) { Vector2 v; INTERNAL_GetReactionForce(timeStep, out v); return v; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetReactionTorque(float timeStep);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_GetReactionForce(float timeStep, out Vector2 value);
    }

    // A joint with an anchor on each body.
    public class AnchoredJoint2D : Joint2D
    {
        // In this game object's local space.
        public Vector2 anchor { get { Vector2 v; INTERNAL_get_anchor(out v); return v; } set { INTERNAL_set_anchor(ref value); } }
        // In the connected body's local space, or in the world without one.
        public Vector2 connectedAnchor { get { Vector2 v; INTERNAL_get_connectedAnchor(out v); return v; } set { INTERNAL_set_connectedAnchor(ref value); } }
        // Whether the connected anchor is taken from the anchor when the joint is made.
        public extern bool autoConfigureConnectedAnchor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchor(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchor(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_connectedAnchor(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_connectedAnchor(ref Vector2 value);
    }

    // Keeps the anchors a distance apart: exactly, or at most (a rope) with maxDistanceOnly.
    public sealed class DistanceJoint2D : AnchoredJoint2D
    {
        public extern float distance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool maxDistanceOnly { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the distance is measured when the joint is made.
        public extern bool autoConfigureDistance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // What a hinge's limits report.
    public enum JointLimitState2D
    {
        Inactive = 0,
        LowerLimit = 1,
        UpperLimit = 2,
        EqualLimits = 3,
    }

    // A joint motor: the speed it drives at (degrees a second) and the most torque it uses.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;

        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maxMotorTorque { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }

    // The angles (degrees) a hinge turns between.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointAngleLimits2D
    {
        float m_LowerAngle;
        float m_UpperAngle;

        public float min { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
        public float max { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
    }

    // Lets the two bodies turn only about the anchor, with a motor and angle limits.
    public sealed class HingeJoint2D : AnchoredJoint2D
    {
        public extern bool useMotor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useLimits { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Setting the motor switches it on; setting the limits switches them on.
        public JointMotor2D motor { get { JointMotor2D v; INTERNAL_get_motor(out v); return v; } set { INTERNAL_set_motor(ref value); } }
        public JointAngleLimits2D limits { get { JointAngleLimits2D v; INTERNAL_get_limits(out v); return v; } set { INTERNAL_set_limits(ref value); } }
        public JointLimitState2D limitState { get { return (JointLimitState2D)INTERNAL_get_limitState(); } }
        // Degrees: the relative angle that counts as zero, and the angle now from it.
        public extern float referenceAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float jointAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Degrees a second.
        public extern float jointSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetMotorTorque(float timeStep);

        [MethodImpl(MethodImplOptions.InternalCall)] extern int INTERNAL_get_limitState();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_motor(out JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_motor(ref JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_limits(out JointAngleLimits2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_limits(ref JointAngleLimits2D value);
    }

    // Resists the relative motion of the two bodies up to a force and a torque.
    public sealed class FrictionJoint2D : AnchoredJoint2D
    {
        public extern float maxForce { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // Holds the two bodies at a fixed relative place and angle: rigidly at frequency 0, else as a spring.
    public sealed class FixedJoint2D : AnchoredJoint2D
    {
        public extern float dampingRatio { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float referenceAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // Drives this body towards an offset from the connected body with a limited force and torque.
    public sealed class RelativeJoint2D : Joint2D
    {
        public extern float maxForce { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // How much of the offset error is corrected each step, 0 to 1.
        public extern float correctionScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the offsets are taken from the bodies' placement when the joint is made.
        public extern bool autoConfigureOffset { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Vector2 linearOffset { get { Vector2 v; INTERNAL_get_linearOffset(out v); return v; } set { INTERNAL_set_linearOffset(ref value); } }
        // Degrees.
        public extern float angularOffset { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Where this body is driven to, in the world.
        public Vector2 target { get { Vector2 v; INTERNAL_get_target(out v); return v; } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_linearOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_linearOffset(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_target(out Vector2 value);
    }

    // Pulls an anchor of this body towards a target in the world like a spring.
    public sealed class TargetJoint2D : Joint2D
    {
        public Vector2 anchor { get { Vector2 v; INTERNAL_get_anchor(out v); return v; } set { INTERNAL_set_anchor(ref value); } }
        public Vector2 target { get { Vector2 v; INTERNAL_get_target(out v); return v; } set { INTERNAL_set_target(ref value); } }
        // Whether the target starts where the body is when the joint is made.
        public extern bool autoConfigureTarget { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxForce { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float dampingRatio { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchor(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchor(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_target(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_target(ref Vector2 value);
    }
}
