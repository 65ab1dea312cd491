#pragma once

// The rigid body of a 2D game object: a dynamic (or kinematic) Box2D body at the transform's
// position and rotation about z, on which the colliders of the game object and its children
// hang. The world writes the simulated pose back after each fixed step.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector2.h"

class b2Body;

class Rigidbody2D : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Rigidbody2D, Tolva::Component, 50, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;               // non-negative mass, drags; finite gravity scale
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // makes the body when active
    void Deactivate(Tolva::DeactivateOperation operation) override; // colliders move off, the body goes

    static void InitializeClass();                  // the transform-change handler

    b2Body* GetBody() const                         { return m_Body; }
    bool  GetUseAutoMass() const                    { return m_UseAutoMass; }
    // The colliders rebuild with their own densities (automatic mass) or density 1.
    void  SetUseAutoMass(bool automatic);
    bool  IsSleeping() const;                       // the body exists and is not awake
    Vector2f GetVelocity() const;                   // zero without a body
    void  SetVelocity(const Vector2f& velocity);    // wakes the body; nothing without one
    void  SetAwake(bool awake);                     // nothing without a body
    // The mass from the fixtures' densities, or m_Mass without automatic mass.
    void  ApplyMass() const;
    void  CreateBody();                             // nothing when it exists
    bool  IsWriting() const                         { return m_Writing; }
    void  SetWriting(bool writing)                  { m_Writing = writing; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
        transfer.Align();
        transfer.Transfer(m_Interpolate, "m_Interpolate");
    }

protected:
    ~Rigidbody2D() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    void DestroyBody();
    void RebuildColliders(const Rigidbody2D* ignore);  // of the game object and its children

    b2Body* m_Body;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool  m_IsKinematic;
    bool  m_UseAutoMass;
    bool  m_Writing;
    int   m_Interpolate;
};
