#pragma once

// Bounces the particles of the emitter on the same game object off the 3D physics scene: one ray
// a particle along the path it moved this frame; a hit reflects and damps its velocity, sets it
// just off the surface and takes energy off it, removing it once spent or too slow. Without a
// physics module particles pass through everything. With collision messages on, each bounce tells
// the emitter's game object, then the one hit, of the other ("OnParticleCollision"). Called by the
// emitter's frame only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/ParticlesLegacy/LegacyParticle.h"

class IRaycast;
struct RaycastHit;

class WorldParticleCollider : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(WorldParticleCollider, Tolva::Component, 76, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    WorldParticleCollider(MemLabelId label, ObjectCreationMode mode);

    void CollideParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float deltaTime);

    float GetBounceFactor() const               { return m_BounceFactor; }
    float GetCollisionEnergyLoss() const        { return m_CollisionEnergyLoss; }
    float GetMinKillVelocity() const            { return m_MinKillVelocity; }
    uint32_t GetCollidesWith() const            { return m_CollidesWith.m_Bits; }
    bool  GetSendCollisionMessage() const       { return m_SendCollisionMessage; }
    void SetBounceFactor(float value)           { m_BounceFactor = value; }
    void SetCollisionEnergyLoss(float value)    { m_CollisionEnergyLoss = value; }
    void SetMinKillVelocity(float value)        { m_MinKillVelocity = value; }
    void SetCollidesWith(uint32_t layers)       { m_CollidesWith.m_Bits = layers; }
    void SetSendCollisionMessage(bool value)    { m_SendCollisionMessage = value; }

    // Bounce 0.5, no energy loss or kill speed, every layer, no messages.
    void Reset() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~WorldParticleCollider() override {}

private:
    void SendCollisionMessages(IRaycast& raycast, const RaycastHit& hit);

    float    m_MinKillVelocity;
    float    m_BounceFactor;
    float    m_CollisionEnergyLoss;
    BitField m_CollidesWith;
    bool     m_SendCollisionMessage;
};

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
