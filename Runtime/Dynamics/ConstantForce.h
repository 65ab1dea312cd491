#pragma once

// A behaviour that pushes and turns the Rigidbody of its game object by the same amounts at every
// fixed step: a force and a torque along the world axes and a force and a torque along the body's
// own axes, each as a continuous force. It keeps no physics state of its own. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Math/Vector3.h"

class ConstantForce : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(ConstantForce, Tolva::Behaviour, 75, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ConstantForce(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the four vectors to zero
    void FixedUpdate() override;                    // the four pushes, or the missing-body error
    void AddToManager() override;                   // the fixed behaviour manager's list
    void RemoveFromManager() override;

    // Setting a vector only stores it.
    const Vector3f& GetForce() const                { return m_Force; }
    void  SetForce(const Vector3f& force)           { m_Force = force; }
    const Vector3f& GetRelativeForce() const        { return m_RelativeForce; }
    void  SetRelativeForce(const Vector3f& force)   { m_RelativeForce = force; }
    const Vector3f& GetTorque() const               { return m_Torque; }
    void  SetTorque(const Vector3f& torque)         { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const       { return m_RelativeTorque; }
    void  SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ConstantForce() override;

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    BehaviourListNode m_FixedUpdateNode;
};

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}
