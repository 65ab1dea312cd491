#pragma once

// Holds the two bodies at a fixed relative position and angle, rigidly (frequency 0) or like a
// spring; the relative angle is kept across re-creations until the connection changes.

#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/Joint2DValues.h"

class FixedJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(FixedJoint2D, AnchoredJoint2D, 255, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    FixedJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // rigid: frequency 0, damping ratio 0
    void CheckConsistency() override;               // damping ratio into [0, 1], frequency [0, 1000000]

    float GetDampingRatio() const                   { return m_DampingRatio; }
    float GetFrequency() const                      { return m_Frequency; }
    // Clamped, stored and given to a live joint.
    void  SetDampingRatio(float ratio);
    void  SetFrequency(float frequency);
    float GetReferenceAngle() const;                // the live joint's, in degrees; 0 without one

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }

protected:
    ~FixedJoint2D() override {}
    void CreateJoint() override;
    void DestroyJoint(bool forgetState) override;

private:
    void ApplySpring();

    float m_DampingRatio;
    float m_Frequency;
    KeptReferenceAngle m_ReferenceAngle;
};
