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
        public Vector2 GetReactionForce(float timeStep) { Vector2 v; Joint2D_CUSTOM_INTERNAL_GetReactionForce(timeStep, out v); return v; }
        public float GetReactionTorque(float timeStep) { return INTERNAL_CALL_GetReactionTorque(timeStep); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Joint2D_CUSTOM_INTERNAL_GetReactionForce(float timeStep, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern float INTERNAL_CALL_GetReactionTorque(float timeStep);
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

    // Pulls the anchors towards distance apart through a spring; frequency 0 holds them rigidly.
    public sealed class SpringJoint2D : AnchoredJoint2D
    {
        // Whether the distance is measured when the joint is made.
        public extern bool autoConfigureDistance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The spring's rest length, 0.005 to 1000000.
        public extern float distance { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // 0 (none) to 1 (critical).
        public extern float dampingRatio { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Oscillations a second.
        public extern float frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // What a hinge's or a slider's limits report.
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

    // The translations a slider moves between along its axis.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointTranslationLimits2D
    {
        float m_LowerTranslation;
        float m_UpperTranslation;

        public float min { get { return m_LowerTranslation; } set { m_LowerTranslation = value; } }
        public float max { get { return m_UpperTranslation; } set { m_UpperTranslation = value; } }
    }

    // A wheel's suspension spring and the angle (degrees) of its axis in the body's frame.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSuspension2D
    {
        float m_DampingRatio;
        float m_Frequency;
        float m_Angle;

        public float dampingRatio { get { return m_DampingRatio; } set { m_DampingRatio = value; } }
        public float frequency { get { return m_Frequency; } set { m_Frequency = value; } }
        public float angle { get { return m_Angle; } set { m_Angle = value; } }
    }

    // Lets the two bodies turn only about the anchor, with a motor and angle limits.
    public sealed class HingeJoint2D : AnchoredJoint2D
    {
        public extern bool useMotor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useLimits { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Setting the motor switches it on; setting the limits switches them on.
        public JointMotor2D motor { get { JointMotor2D v; INTERNAL_get_motor(out v); return v; } set { INTERNAL_set_motor(ref value); } }
        public JointAngleLimits2D limits { get { JointAngleLimits2D v; INTERNAL_get_limits(out v); return v; } set { INTERNAL_set_limits(ref value); } }
        public extern JointLimitState2D limitState { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Degrees: the relative angle that counts as zero, and the angle now from it.
        public extern float referenceAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float jointAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Degrees a second.
        public extern float jointSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public float GetMotorTorque(float timeStep) { return INTERNAL_CALL_GetMotorTorque(timeStep); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern float INTERNAL_CALL_GetMotorTorque(float timeStep);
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

    // Lets this body slide against the connected body (or the world) along an axis, with a motor
    // and translation limits.
    public sealed class SliderJoint2D : AnchoredJoint2D
    {
        // Whether the angle is taken from the anchors when the joint is made.
        public extern bool autoConfigureAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Degrees: the direction of the slide in this body's frame.
        public extern float angle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useMotor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useLimits { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Units a second and the most force; setting it switches the motor on.
        public JointMotor2D motor { get { JointMotor2D v; INTERNAL_get_motor(out v); return v; } set { INTERNAL_set_motor(ref value); } }
        // Setting them switches the limits on; a min above the max raises the max to it.
        public JointTranslationLimits2D limits { get { JointTranslationLimits2D v; INTERNAL_get_limits(out v); return v; } set { INTERNAL_set_limits(ref value); } }
        public extern JointLimitState2D limitState { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Degrees: the relative angle the slide keeps.
        public extern float referenceAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Along the axis from the anchors' meeting point, and its speed in units a second.
        public extern float jointTranslation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float jointSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public float GetMotorForce(float timeStep) { return INTERNAL_CALL_GetMotorForce(timeStep); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern float INTERNAL_CALL_GetMotorForce(float timeStep);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_motor(out JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_motor(ref JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_limits(out JointTranslationLimits2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_limits(ref JointTranslationLimits2D value);
    }

    // A wheel: the connected body turns freely about the anchor and rides a suspension spring,
    // driven by a motor. Without a connected body there is no joint.
    public sealed class WheelJoint2D : AnchoredJoint2D
    {
        public JointSuspension2D suspension { get { JointSuspension2D v; INTERNAL_get_suspension(out v); return v; } set { INTERNAL_set_suspension(ref value); } }
        public extern bool useMotor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Degrees a second and the most torque; setting it switches the motor on.
        public JointMotor2D motor { get { JointMotor2D v; INTERNAL_get_motor(out v); return v; } set { INTERNAL_set_motor(ref value); } }
        // Along the suspension's axis.
        public extern float jointTranslation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The wheel's turn, degrees a second.
        public extern float jointSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public float GetMotorTorque(float timeStep) { return INTERNAL_CALL_GetMotorTorque(timeStep); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern float INTERNAL_CALL_GetMotorTorque(float timeStep);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_suspension(out JointSuspension2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_suspension(ref JointSuspension2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_motor(out JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_motor(ref JointMotor2D value);
    }
}
