#pragma once

// A hinge: the two bodies turn about the joint's axis, with optional angle limits, a motor that
// drives the angular velocity, or a spring towards a target angle. Its kit joint is a revolute
// joint, except while the spring is used without the motor: then it is a D6 joint whose only
// free axis is the twist, since the spring needs a position drive. The kit joint's frames
// survive its re-makes. The kit's hinge turns the other way from the component's: limits and
// drive velocities are negated on their way to the kit.

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Quaternion.h"

class HingeJoint : public Joint
{
    TOLVA_DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMaxLimitAngle = 177.0f; // degrees either way, in the kit

    HingeJoint(MemLabelId label, ObjectCreationMode mode);

    void Create() override;                         // the kit joint made anew, settings, frames, initial rotation
    void CheckConsistency() override;               // the setters' clamps on the three records

    const JointLimits& GetLimits() const            { return m_Limits; }
    void  SetLimits(const JointLimits& limits);     // clamped, min ≤ max
    const JointMotor& GetMotor() const              { return m_Motor; }
    void  SetMotor(const JointMotor& motor);        // clamped
    const JointSpring& GetSpring() const            { return m_Spring; }
    void  SetSpring(const JointSpring& spring);     // clamped, target within ±180
    bool  GetUseLimits() const                      { return m_UseLimits; }
    void  SetUseLimits(bool use);
    bool  GetUseMotor() const                       { return m_UseMotor; }
    void  SetUseMotor(bool use);                    // may re-make the kit joint as the other kind
    bool  GetUseSpring() const                      { return m_UseSpring; }
    void  SetUseSpring(bool use);                   // may re-make the kit joint as the other kind
    // Degrees in (-180, 180] the body has turned about the axis since creation; 0 without a kit joint.
    float GetAngle() const;
    // Degrees a second of the connected body against the own one about the axis.
    float GetVelocity() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~HingeJoint() override;

private:
    static JointLimits ClampLimits(JointLimits limits);
    static JointMotor  ClampMotor(JointMotor motor);
    static JointSpring ClampSpring(JointSpring spring);
    bool  IsD6() const;                             // the kit joint is a D6 joint
    // The kit joint made anew with every setting and the frames it had; false when none was made.
    bool  Remake();
    void  SwitchKind(bool motorChanged);
    void  ApplyLimitState();
    void  ApplyLimits();
    void  ApplyMotor();
    void  ApplySpring();
    void  WakeActors() const;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor  m_Motor;
    Quaternionf m_InitialRelativeRotation;
    bool  m_UseLimits;
    bool  m_UseMotor;
    bool  m_UseSpring;
    bool  m_UseD6;
};

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
