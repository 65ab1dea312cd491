#pragma once

// Pulls the two anchors towards m_Distance apart through a spring of m_Frequency hertz and
// m_DampingRatio; a frequency of 0 holds them rigidly at the distance. With
// m_AutoConfigureDistance the distance is measured at the first creation.

#include "Runtime/Physics2D/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D, 231, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SpringJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // distance 1, measured; frequency 1, no damping
    void CheckConsistency() override;               // distance, damping ratio and frequency clamped

    bool  GetAutoConfigureDistance() const          { return m_AutoConfigureDistance; }
    void  SetAutoConfigureDistance(bool automatic)  { m_AutoConfigureDistance = automatic; }
    // Each clamped (distance into [0.005, 1000000], damping ratio into [0, 1], frequency into
    // [0, 1000000]), stored and given to a live joint at once.
    float GetDistance() const                       { return m_Distance; }
    void  SetDistance(float distance);
    float GetDampingRatio() const                   { return m_DampingRatio; }
    void  SetDampingRatio(float ratio);
    float GetFrequency() const                      { return m_Frequency; }
    void  SetFrequency(float frequency);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
        transfer.Align();
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
            m_AutoConfigureDistance = false;
    }

protected:
    ~SpringJoint2D() override {}
    void CreateJoint() override;

private:
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
    bool  m_AutoConfigureDistance;

    void  ApplySpring();                            // the stored values into the live joint
};
