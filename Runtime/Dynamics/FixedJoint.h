#pragma once

// A fixed joint: locks its Rigidbody to the connected body (or the world) in the relative pose
// they have when the kit joint is made. It stores no anchor or axis of its own: its frames sit at
// the body's origin.

#include "Runtime/Dynamics/Joint.h"

class FixedJoint : public Joint
{
    TOLVA_DECLARE_OBJECT_CLASS(FixedJoint, Joint, 138, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the base's, then the anchor at the origin
    void Create() override;                         // a kit fixed joint, made once while active

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~FixedJoint() override;
};

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Tolva::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(0x800));
    TransferTail(transfer);
}
