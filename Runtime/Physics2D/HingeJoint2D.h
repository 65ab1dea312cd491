#pragma once

// Pins the own body to the connected body (or the world) at the anchor so that the two only turn
// about it, with a motor driving the relative turn and angle limits. The relative angle that
// counts as zero is kept across re-creations until the connection changes.

#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/Joint2DValues.h"

class HingeJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D, 233, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    HingeJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // motor 0 at force 10000, limits 0..359, both off
    void CheckConsistency() override;               // motor and limits clamped

    bool  GetUseMotor() const                       { return m_UseMotor; }
    void  SetUseMotor(bool use);                    // the live joint's motor on or off
    bool  GetUseLimits() const                      { return m_UseLimits; }
    void  SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const            { return m_Motor; }
    void  SetMotor(const JointMotor2D& motor);      // clamped; switches the motor on
    const JointAngleLimits2D& GetLimits() const     { return m_AngleLimits; }
    void  SetLimits(const JointAngleLimits2D& limits);  // clamped; switches the limits on

    // The live joint's answers, 0 without one: limit state (0 inactive, 1 lower, 2 upper,
    // 3 equal limits), angles in degrees, speed in degrees per second, the motor's torque over
    // a step (0 for a step below 0.0001).
    int   GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }

protected:
    ~HingeJoint2D() override {}
    void CreateJoint() override;
    void DestroyJoint(bool forgetState) override;

private:
    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool  m_UseMotor;
    bool  m_UseLimits;
    KeptReferenceAngle m_ReferenceAngle;
};
