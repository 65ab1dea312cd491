#pragma once

// A spring joint: keeps its Rigidbody's anchor within a distance band of the connected body's
// anchor (or of a point of the world) by a damped spring, through a kit distance joint. The kit
// joint takes the smaller of the two distances as its minimum and the larger as its maximum.

#include "Runtime/Dynamics/Joint.h"

class SpringJoint : public Joint
{
    TOLVA_DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    // The largest value of every setting: one float step below the largest float.
    static const float kMaxValue;
    static constexpr float kMinTolerance = 1e-20f;

    SpringJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the base's, then spring 10, damper 0.2, tolerance 0.025
    void CheckConsistency() override;               // every setting within its range
    void Create() override;
    void SetupAxes(int options) override;

    // Each clamps to 0 .. kMaxValue (the tolerance to kMinTolerance .. kMaxValue) and reaches the kit joint.
    float GetSpring() const                         { return m_Spring; }
    void  SetSpring(float spring);
    float GetDamper() const                         { return m_Damper; }
    void  SetDamper(float damper);
    float GetMinDistance() const                    { return m_MinDistance; }
    void  SetMinDistance(float distance);
    float GetMaxDistance() const                    { return m_MaxDistance; }
    void  SetMaxDistance(float distance);
    float GetTolerance() const                      { return m_Tolerance; }
    void  SetTolerance(float tolerance);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SpringJoint() override;

private:
    void  ApplyDistances();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
    float m_Tolerance;
};

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Tolva::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(0x800));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(0x800));
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", TransferMetaFlags(0x800));
    transfer.SetVersion(2);
    transfer.Transfer(m_Spring, "m_Spring", TransferMetaFlags(0x800));
    transfer.Transfer(m_Damper, "m_Damper", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinDistance, "m_MinDistance", TransferMetaFlags(0x800));
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", TransferMetaFlags(0x800));
    transfer.Transfer(m_Tolerance, "m_Tolerance", TransferMetaFlags(0x800));
    TransferTail(transfer);
}
