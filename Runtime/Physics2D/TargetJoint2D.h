#pragma once

// Pulls an anchor of the own body towards a target point in the world like a spring, with a
// limited force. Its connection is fixed: no connected body, and the ground body it hangs on
// never collides with it.

#include "Runtime/Physics2D/Joint2D.h"

class TargetJoint2D : public Joint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(TargetJoint2D, Joint2D, 257, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    TargetJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // force 10000, damping ratio 1, frequency 5
    void CheckConsistency() override;               // clamps; no connection, collision flag on

    bool CanConfigureConnection() const override    { return false; }
    bool ShouldSwapBodies() const override          { return true; }

    const Vector2f& GetAnchor() const               { return m_Anchor; }
    void  SetAnchor(const Vector2f& anchor);        // makes an existing joint again
    const Vector2f& GetTarget() const               { return m_Target; }
    void  SetTarget(const Vector2f& target);        // the live joint follows, waking the body
    bool  GetAutoConfigureTarget() const            { return m_AutoConfigureTarget; }
    void  SetAutoConfigureTarget(bool automatic)    { m_AutoConfigureTarget = automatic; }
    float GetMaxForce() const                       { return m_MaxForce; }
    float GetDampingRatio() const                   { return m_DampingRatio; }
    float GetFrequency() const                      { return m_Frequency; }
    // Clamped ([0, 1000000], [0, 1], [0, 1000000]), stored and given to a live joint.
    void  SetMaxForce(float force);
    void  SetDampingRatio(float ratio);
    void  SetFrequency(float frequency);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Target, "m_Target");
        transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
        transfer.Align();
        transfer.Transfer(m_MaxForce, "m_MaxForce");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }

protected:
    ~TargetJoint2D() override {}
    void CreateJoint() override;

private:
    void ApplySpring();

    Vector2f m_Anchor;
    Vector2f m_Target;
    float m_MaxForce;
    float m_DampingRatio;
    float m_Frequency;
    bool  m_AutoConfigureTarget;
};
