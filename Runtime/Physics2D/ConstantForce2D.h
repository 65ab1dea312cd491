#pragma once

// Pushes the Rigidbody2D of its own game object once per fixed step with a world force, a force
// in the body's frame and a torque given in degrees. It only adds to the body's accumulators; the
// world step integrates them over the fixed time step.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"

class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    TOLVA_DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D, 247, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ConstantForce2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // all three zero
    void CheckConsistency() override;               // a non-finite vector becomes zero as a whole, a non-finite torque 0
    void FixedUpdate() override;                    // the three pushes on the game object's own rigid body

    // Stored as given, no clamping and no wake-up.
    const Vector2f& GetForce() const                { return m_Force; }
    void  SetForce(const Vector2f& force)           { m_Force = force; }
    const Vector2f& GetRelativeForce() const        { return m_RelativeForce; }
    void  SetRelativeForce(const Vector2f& force)   { m_RelativeForce = force; }
    float GetTorque() const                         { return m_Torque; }
    void  SetTorque(float degrees)                  { m_Torque = degrees; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
    }

protected:
    ~ConstantForce2D() override {}

private:
    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float    m_Torque;
};
