#pragma once

// The legacy particle emitter: how many particles it emits a second and with what size, lifetime
// and start velocity, whether it emits at all, once or continuously, and in which space its
// particles live. It owns the particles and, once a frame, emits, then lets the animator, the
// collider and the renderer on its game object work on them. The concrete emitters (ellipsoid,
// mesh) say where new particles start. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticlesLegacy/LegacyParticle.h"

class Rand;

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
    float GetEmissionRemainder() const          { return m_EmissionRemainder; }

    void SetMinSize(float value)                { m_MinSize = value; }
    void SetMaxSize(float value)                { m_MaxSize = value; }
    void SetMinEnergy(float value)              { m_MinEnergy = value; }
    void SetMaxEnergy(float value)              { m_MaxEnergy = value; }
    void SetMinEmission(float value)            { m_MinEmission = value; }
    void SetMaxEmission(float value)            { m_MaxEmission = value; }
    void SetEmitterVelocityScale(float value)   { m_EmitterVelocityScale = value; }
    void SetWorldVelocity(const Vector3f& v)    { m_WorldVelocity = v; }
    void SetLocalVelocity(const Vector3f& v)    { m_LocalVelocity = v; }
    void SetTangentVelocity(const Vector3f& v)  { m_TangentVelocity = v; }
    void SetRndVelocity(const Vector3f& v)      { m_RndVelocity = v; }
    void SetUseWorldSpace(bool value)           { m_UseWorldSpace = value; }
    void SetRndRotation(bool value)             { m_RndRotation = value; }
    void SetRndAngularVelocity(float value)     { m_RndAngularVelocity = value; }
    void SetAngularVelocity(float value)        { m_AngularVelocity = value; }
    void SetOneShot(bool value)                 { m_OneShot = value; }
    // Switching emission on puts the emitter's path back at where it stands.
    void SetEmit(bool emit);
    // A disabled emitter stays listed; its frame returns at once.
    void SetEnabled(bool enabled)               { m_Enabled = enabled; }

    ParticleArray&          GetParticles()          { return m_Particles; }
    const ParticleArray&    GetParticles() const    { return m_Particles; }
    EmitterFrameInfo&       GetFrameInfo()          { return m_FrameInfo; }
    const EmitterFrameInfo& GetFrameInfo() const    { return m_FrameInfo; }
    const Vector3f& GetCurrentEmitterPosition() const  { return m_CurrentEmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }

    // The emitter generator goes back to its seed after every scene load.
    static void PostInitializeClass();
    static void CleanupClass();

    // Every listed emitter's frame, with the time manager's delta time; nothing below 0.0001 s.
    static void UpdateAllEmitters();
    // Whether the emitter is among those UpdateAllEmitters walks.
    bool IsListed() const                       { return m_ListNode.IsInList(); }

    // One frame: emission, then the animator, the collider and the renderer beside the emitter.
    void UpdateEmitterFrame(float deltaTime);
    // This frame's share of the emission rate (or a one-shot burst into an empty buffer).
    void EmitForFrame(float deltaTime);
    // Appends count particles started by the shape, up to the particle limit; a count of 0 or
    // less emits nothing. inverseDeltaTime scales the emitter's own motion into their velocity
    // (0: none); deltaTime is the frame's, over which the particles are spread.
    void EmitBatch(int count, float inverseDeltaTime, float deltaTime);
    // A script's burst: the emitter's path reset, no velocity from its motion.
    void EmitBurst(int count);
    // One particle as given; rotations in degrees. Ignored at the particle limit.
    void EmitSingle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                    const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees);
    void ClearParticles();

    // The script form of a particle (60 bytes): position, velocity, size, rotation and angular
    // velocity in degrees, energy, start energy, colour as floats 0..1.
    struct ScriptParticle
    {
        Vector3f   position;
        Vector3f   velocity;
        float      size;
        float      rotation;
        float      angularVelocity;
        float      energy;
        float      startEnergy;
        ColorRGBAf color;
    };
    // count particles from first on; false (logged) when the range is outside the particles.
    bool CopyParticlesOut(ScriptParticle* destination, int first, int count) const;
    // The particles become those of source with energy above 0 (at most the particle limit,
    // logged when more are given); every given position widens the bounds.
    void ReplaceParticles(const ScriptParticle* source, int count);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Tolva::DeactivateOperation operation) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ParticleEmitter() override;

    // Starts every particle from firstIndex to the end and widens the frame bounds around each.
    virtual void InitNewParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitRotation,
                                  int firstIndex, float deltaTime) = 0;

    // The steps every shape shares for one new particle, each drawing from the shape's generator
    // in the order the shapes call them. Energy between the emitter's bounds, lasting this frame too:
    void InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const;
    // the position at a random moment of the frame along the emitter's path:
    void PlaceAlongPath(Rand& rand, Particle& particle, const Vector3f& baseVelocity, float deltaTime) const;
    // the random velocity (rotated into the particle's space), rotation and spin:
    void InitRandomMotion(Rand& rand, Particle& particle, const Matrix3x3f& emitRotation) const;
    // opaque white and a size between the emitter's bounds:
    void InitColorAndSize(Rand& rand, Particle& particle) const;

private:
    void ComputeBaseVelocity(Vector3f& velocity, Matrix3x3f& emitRotation, float inverseDeltaTime);
    void ResetEmitterPositions();
    void UpdateListMembership();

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

    Vector3f m_CurrentEmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleArray m_Particles;
    EmitterFrameInfo m_FrameInfo;
    float m_EmissionRemainder;
    bool  m_ResetPositionsPending;
    ListNode<ParticleEmitter> m_ListNode;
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
