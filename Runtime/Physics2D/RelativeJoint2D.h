#pragma once

// Drives the own body towards a placement relative to the connected body (or the world): a
// linear offset in the own body's frame and an angular offset, with a limited force and torque.
// The offsets may be taken from the bodies' placement at the first creation.

#include "Runtime/Physics2D/Joint2D.h"

class RelativeJoint2D : public Joint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(RelativeJoint2D, Joint2D, 254, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    RelativeJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // force and torque 10000, correction 0.3, offsets taken
    void CheckConsistency() override;               // clamps; non-finite offsets cleared

    float GetMaxForce() const                       { return m_MaxForce; }
    float GetMaxTorque() const                      { return m_MaxTorque; }
    float GetCorrectionScale() const                { return m_CorrectionScale; }
    // Clamped ([0, 1000000], [0, 1000000], [0, 1]), stored and given to a live joint.
    void  SetMaxForce(float force);
    void  SetMaxTorque(float torque);
    void  SetCorrectionScale(float scale);
    bool  GetAutoConfigureOffset() const            { return m_AutoConfigureOffset; }
    void  SetAutoConfigureOffset(bool automatic)    { m_AutoConfigureOffset = automatic; }
    // The live joint's offsets when there is one (the angle in degrees), else the stored ones.
    Vector2f GetLinearOffset() const;
    float    GetAngularOffset() const;
    void  SetLinearOffset(const Vector2f& offset);
    void  SetAngularOffset(float degrees);
    // Where the own body satisfies the live joint, in the world; (0, 0) without a joint.
    Vector2f GetTarget() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MaxForce, "m_MaxForce");
        transfer.Transfer(m_MaxTorque, "m_MaxTorque");
        transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
        transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
        transfer.Align();
        transfer.Transfer(m_LinearOffset, "m_LinearOffset");
        transfer.Transfer(m_AngularOffset, "m_AngularOffset");
    }

protected:
    ~RelativeJoint2D() override {}
    void CreateJoint() override;

private:
    float m_MaxForce;
    float m_MaxTorque;
    float m_CorrectionScale;
    Vector2f m_LinearOffset;
    float m_AngularOffset;                          // degrees
    bool  m_AutoConfigureOffset;
};
