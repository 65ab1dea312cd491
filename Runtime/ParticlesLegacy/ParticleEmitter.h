#pragma once

// The legacy particle emitter's settings: how many particles it emits a second and with what
// size, lifetime and start velocity, whether it emits at all, once or continuously, and in which
// space its particles live. The concrete emitters (the mesh emitter, ...) add where particles start.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class ParticleEmitter : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(ParticleEmitter, Tolva::Component, 88, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);

    float GetMinSize() const                    { return m_MinSize; }
    float GetMaxSize() const                    { return m_MaxSize; }
    float GetMinEnergy() const                  { return m_MinEnergy; }
    float GetMaxEnergy() const                  { return m_MaxEnergy; }
    float GetMinEmission() const                { return m_MinEmission; }
    float GetMaxEmission() const                { return m_MaxEmission; }
    float GetEmitterVelocityScale() const       { return m_EmitterVelocityScale; }
    const Vector3f& GetWorldVelocity() const    { return m_WorldVelocity; }
    const Vector3f& GetLocalVelocity() const    { return m_LocalVelocity; }
    const Vector3f& GetTangentVelocity() const  { return m_TangentVelocity; }
    const Vector3f& GetRndVelocity() const      { return m_RndVelocity; }
    bool  GetUseWorldSpace() const              { return m_UseWorldSpace; }
    bool  GetRndRotation() const                { return m_RndRotation; }
    float GetRndAngularVelocity() const         { return m_RndAngularVelocity; }
    float GetAngularVelocity() const            { return m_AngularVelocity; }
    bool  GetEnabled() const                    { return m_Enabled; }
    bool  GetEmit() const                       { return m_Emit; }
    bool  GetOneShot() const                    { return m_OneShot; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ParticleEmitter() override {}

private:
    float m_MinSize, m_MaxSize;
    float m_MinEnergy, m_MaxEnergy;
    float m_MinEmission, m_MaxEmission;
    float m_EmitterVelocityScale;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_TangentVelocity;
    Vector3f m_RndVelocity;
    bool  m_UseWorldSpace;
    bool  m_RndRotation;
    float m_RndAngularVelocity;
    float m_AngularVelocity;
    bool  m_Enabled;
    bool  m_Emit;
    bool  m_OneShot;
};

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 1 stored the emitter's share of its own movement 40 times larger.
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Transfer(m_Emit, "m_Emit", TransferMetaFlags(0x800));
    transfer.Align();
    const TransferMetaFlags kShown = TransferMetaFlags(0x800);
    transfer.Transfer(m_MinSize, "minSize", kShown);
    transfer.Transfer(m_MaxSize, "maxSize", kShown);
    transfer.Transfer(m_MinEnergy, "minEnergy", kShown);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kShown);
    transfer.Transfer(m_MinEmission, "minEmission", kShown);
    transfer.Transfer(m_MaxEmission, "maxEmission", kShown);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kShown);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kShown);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kShown);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kShown);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kShown);
    transfer.Transfer(m_RndRotation, "rndRotation", kShown);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
    if (transfer.IsOldVersion(1))
        m_EmitterVelocityScale /= 40.0f;
}
