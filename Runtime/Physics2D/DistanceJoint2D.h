#pragma once

// Keeps the two anchors m_Distance apart: exactly (a rigid distance) or at most (a rope, with
// m_MaxDistanceOnly). With m_AutoConfigureDistance the distance is measured at the first creation.

#include "Runtime/Physics2D/AnchoredJoint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D, 232, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    DistanceJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // distance 1, measured; connected anchor not automatic
    void CheckConsistency() override;               // distance into [0.005, 1000000]

    float GetDistance() const                       { return m_Distance; }
    // Clamped into [0.005, 1000000], stored and given to a live joint at once.
    void  SetDistance(float distance);
    bool  GetMaxDistanceOnly() const                { return m_MaxDistanceOnly; }
    void  SetMaxDistanceOnly(bool ropeOnly);        // a change makes an existing joint again
    bool  GetAutoConfigureDistance() const          { return m_AutoConfigureDistance; }
    void  SetAutoConfigureDistance(bool automatic)  { m_AutoConfigureDistance = automatic; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
        transfer.Align();
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
        transfer.Align();
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
            m_AutoConfigureDistance = false;
    }

protected:
    ~DistanceJoint2D() override {}
    void CreateJoint() override;

private:
    float m_Distance;
    bool  m_MaxDistanceOnly;
    bool  m_AutoConfigureDistance;
};
