#pragma once

// Resists the relative linear and angular motion of the two bodies up to a maximum force and
// torque.

#include "Runtime/Physics2D/AnchoredJoint2D.h"

class FrictionJoint2D : public AnchoredJoint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(FrictionJoint2D, AnchoredJoint2D, 256, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    FrictionJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // force 1, torque 1
    void CheckConsistency() override;               // both into [0, 1000000]

    float GetMaxForce() const                       { return m_MaxForce; }
    float GetMaxTorque() const                      { return m_MaxTorque; }
    // Clamped into [0, 1000000], stored and given to a live joint.
    void  SetMaxForce(float force);
    void  SetMaxTorque(float torque);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MaxForce, "m_MaxForce");
        transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    }

protected:
    ~FrictionJoint2D() override {}
    void CreateJoint() override;

private:
    float m_MaxForce;
    float m_MaxTorque;
};
