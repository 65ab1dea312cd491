#pragma once

// The rigid body's part that colliders need today: its kit actor (a dynamic actor whose user
// data is the body, made at the transform's pose), the flags the colliders read, and the mass
// the actor holds. The simulation that moves bodies is not here yet; a body holds its shapes where
// its colliders put them.

#include "Runtime/BaseClasses/Component.h"

struct KitActor;

class Rigidbody : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Rigidbody, Tolva::Component, 54, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum CollisionDetectionMode { kDiscrete = 0, kContinuous = 1, kContinuousDynamic = 2 };

    Rigidbody(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // makes the actor when active
    void Deactivate(Tolva::DeactivateOperation operation) override; // colliders move off, the actor goes

    KitActor* GetActor() const                      { return m_Actor; }
    // Makes sure the actor exists (at the transform's pose) and, with inScene, is in the kit scene;
    // false when the kit refuses it.
    bool  CreateActor(bool inScene);
    // Recomputes the actor's mass properties from its shapes unless a script fixed them.
    void  UpdateMassDistribution();
    float GetActorMass() const;
    float GetMass() const                           { return m_Mass; }
    bool  GetIsKinematic() const                    { return m_IsKinematic; }
    void  SetIsKinematic(bool kinematic);
    bool  GetDetectCollisions() const               { return m_DetectCollisions; }
    void  SetDetectCollisions(bool detect)          { m_DetectCollisions = detect; }    // colliders read it when built
    int   GetCollisionDetectionMode() const         { return m_CollisionDetection; }
    void  SetCollisionDetectionMode(int mode)       { m_CollisionDetection = mode; }    // colliders read it when built
    bool  GetAutomaticInertia() const               { return m_AutomaticInertia; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(0x800));
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Align();
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }

protected:
    ~Rigidbody() override;

private:
    void ReleaseActor();                            // its colliders move to the next body or a static actor first

    KitActor* m_Actor;
    float m_Mass;
    bool  m_IsKinematic;
    bool  m_DetectCollisions;
    bool  m_AutomaticInertia;
    int   m_CollisionDetection;
};
