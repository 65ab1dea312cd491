#pragma once

// Lets the own body slide against the connected body (or the world) along an axis at m_Angle
// degrees in the own body's frame, with a motor driving the slide and translation limits. The
// angle is taken from the anchors at the first creation when configured so; the relative angle
// that counts as zero is kept across re-creations until the angle or the connection changes.

#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/Joint2DValues.h"

class SliderJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D, 234, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SliderJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // angle 0, taken automatically; motor 0 at force 10000; limits 0, 0; both off
    void CheckConsistency() override;               // angle, motor and limits clamped

    float GetAngle() const                          { return m_Angle; }
    void  SetAngle(float degrees);                  // clamped; an existing joint made again with a fresh reference angle
    bool  GetAutoConfigureAngle() const             { return m_AutoConfigureAngle; }
    void  SetAutoConfigureAngle(bool automatic)     { m_AutoConfigureAngle = automatic; }
    bool  GetUseMotor() const                       { return m_UseMotor; }
    void  SetUseMotor(bool use);                    // the live joint's motor on or off
    bool  GetUseLimits() const                      { return m_UseLimits; }
    void  SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const            { return m_Motor; }
    void  SetMotor(const JointMotor2D& motor);      // clamped; speed in units per second; switches the motor on
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void  SetLimits(const JointTranslationLimits2D& limits);   // clamped; switches the limits on

    // The live joint's answers, 0 without one: limit state (0 inactive, 1 lower, 2 upper,
    // 3 equal limits), reference angle in degrees, translation along the axis, its speed, the
    // motor's force over a step (0 for a step below 0.0001).
    int   GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
        transfer.Align();
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
        if (!transfer.IsReading())
            return;
        // Version 1 measured the angle from the up axis; up to version 3 the motor's speed was
        // in degrees per second and the angle was not taken automatically.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle -= 90.0f;
        else if (transfer.IsVersionSmallerOrEqual(3))
        {
            m_AutoConfigureAngle = false;
            m_Motor.m_MotorSpeed *= kDegreesToRadians2D;
        }
    }

protected:
    ~SliderJoint2D() override {}
    void CreateJoint() override;
    void DestroyJoint(bool forgetState) override;

private:
    float m_Angle;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool  m_UseMotor;
    bool  m_UseLimits;
    bool  m_AutoConfigureAngle;
    KeptReferenceAngle m_ReferenceAngle;

    void  AutoConfigureAngle(const b2Vec2& ownAnchor, const b2Vec2& connectedAnchor);
};
