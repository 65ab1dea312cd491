#pragma once

// A wheel: the connected rigid body (the wheel) turns freely about the connected anchor and rides
// a suspension spring along an axis at the suspension's angle in the own body's frame, with a
// motor driving its turn. Without a connected rigid body there is no joint.

#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/Joint2DValues.h"

class WheelJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D, 235, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    WheelJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // suspension 0.7, 2 Hz at 90 degrees; motor 0 at 10000, off
    void CheckConsistency() override;               // suspension and motor clamped

    const JointSuspension2D& GetSuspension() const  { return m_Suspension; }
    // Clamped as CheckConsistency clamps it, stored; an existing joint is made again.
    void  SetSuspension(const JointSuspension2D& suspension);
    bool  GetUseMotor() const                       { return m_UseMotor; }
    void  SetUseMotor(bool use);                    // the live joint's motor on or off
    const JointMotor2D& GetMotor() const            { return m_Motor; }
    // Clamped, stored; speed in degrees per second, the force the maximum torque; switches the
    // motor on.
    void  SetMotor(const JointMotor2D& motor);

    // The live joint's answers, 0 without one: translation along the axis, the wheel's turning
    // speed in degrees per second, the motor's torque over a step (0 for a step below 0.0001).
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Suspension, "m_Suspension");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
    }

protected:
    ~WheelJoint2D() override {}
    void CreateJoint() override;

private:
    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool  m_UseMotor;
};
