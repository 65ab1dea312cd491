#pragma once

// The scene component of one particle effect (class 198): its main settings, its run-time state,
// its particles and its modules (the initial, shape and emission modules and the ones after them). It decides when the effect
// plays, stops, pauses and emits on request; the frame's simulation runs in update jobs
// (ParticleSystemUpdate.h). Main thread only; every script call first finishes the frame's jobs.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <cstdint>

class InitialModule;
struct MessageData;

class ParticleSystem : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(ParticleSystem, Tolva::Component, 198, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();      // the update manager, the player-loop hooks, the message handler
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // reseeds; plays on awake in play mode
    void Reset() override;              // settings and modules of a new component
    void Deactivate(Tolva::DeactivateOperation operation) override;   // stops and empties the system
    void MainThreadCleanup() override;  // the jobs finished, out of the update, off the shape's mesh

    // Playback.
    void Play(bool allowPrewarm = true);    // nothing unless active; a stopped system restarts at time 0
    void Stop();                        // no more emission; the system ends when its particles have died
    void Pause();                       // frozen, out of the update
    void Clear();                       // no particles; a stopped system leaves the update
    bool IsAlive() const;               // playing, paused or with particles
    // Advances by t seconds in fixed steps and pauses; with restart, starts over first and runs
    // only the part of t whose particles can still be alive.
    void Simulate(float t, bool restart);
    // A looping prewarmed system starts as if it had already run for its longest lifetime.
    void Prewarm();
    // Culling: an invisible system that may be culled drops its particles and stops simulating;
    // made visible again, it catches up with a restarting Simulate.
    void OnRendererBecameInvisible();
    void CullSystem();
    void RestoreCulledSystem();
    bool IsCulled() const               { return m_State.culled; }
    // The renderer is absent or does not stretch, and the settings allow closed-form bounds.
    bool CanUseProcedural() const;
    void Emit(int count);               // count particles now, at the current cycle time (count > 0)

    bool IsPlaying() const              { return m_State.playing; }
    bool IsStopped() const              { return !m_State.playing && m_State.stopped; }
    bool IsPaused() const               { return !m_State.playing && !m_State.stopped; }
    int  GetParticleCount() const;

    // Script accessors: values stored unchecked until the next transfer.
    float GetStartDelay() const         { return m_Settings.startDelay.scalar; }
    void  SetStartDelay(float delay);
    bool  GetLoop() const               { return m_Settings.looping; }
    void  SetLoop(bool loop)            { m_Settings.looping = loop; }
    bool  GetPlayOnAwake() const        { return m_Settings.playOnAwake; }
    // Sets it on the topmost particle system above this one (up through parents that have one)
    // and on every particle system below that one reached through children that have one.
    void  SetPlayOnAwake(bool play);
    float GetTime() const               { return m_State.time; }
    void  SetTime(float time)           { m_State.time = time; }
    float GetDuration() const           { return m_Settings.lengthInSec; }
    float GetPlaybackSpeed() const      { return m_Settings.speed; }
    void  SetPlaybackSpeed(float speed) { m_Settings.speed = speed; }
    uint32_t GetRandomSeed() const      { return m_Settings.randomSeed; }
    void  SetRandomSeed(uint32_t seed)  { m_Settings.randomSeed = seed; }
    int   GetScalingMode() const        { return m_Settings.scalingMode; }
    void  SetScalingMode(int mode)      { m_Settings.scalingMode = mode; }
    int   GetSimulationSpace() const    { return m_Settings.moveWithTransform ? 0 : 1; }
    void  SetSimulationSpace(int space) { m_Settings.moveWithTransform = space == 0; }
    bool  GetEnableEmission() const     { return m_EmissionModule.GetEnabled(); }
    void  SetEnableEmission(bool enable);
    float GetEmissionRate() const       { return m_EmissionModule.GetRate().scalar; }
    void  SetEmissionRate(float rate);
    float GetStartSpeed() const;
    void  SetStartSpeed(float speed);
    float GetStartSize() const;
    void  SetStartSize(float size);
    float GetStartRotation() const;
    Vector3f GetStartRotation3D() const;    // the scalars of the x, y and z start rotations
    void  SetStartRotation3D(const Vector3f& rotation);
    void  SetStartRotation(float rotation);
    float GetStartLifetime() const;
    void  SetStartLifetime(float lifetime);
    // The start colour's single colour, bytes to and from 0..1.
    ColorRGBAf GetStartColor() const;
    void  SetStartColor(const ColorRGBAf& color);
    float GetGravityModifier() const;
    void  SetGravityModifier(float modifier);
    int   GetMaxParticles() const;
    void  SetMaxParticles(int count);

    // What the update pipeline works on.
    ParticleMainSettings& GetSettings()         { return m_Settings; }
    ParticleRuntimeState& GetState()            { return m_State; }
    const ParticleMainSettings& GetSettings() const { return m_Settings; }
    const ParticleRuntimeState& GetState() const { return m_State; }
    ParticleArrays& GetParticles()              { return *m_Particles; }
    const ParticleArrays& GetParticles() const  { return *m_Particles; }
    ParticleArrays& GetStagedParticles()        { return m_StagedParticles; }
    InitialModule& GetInitialModule()           { return *m_InitialModule; }
    EmissionModule& GetEmissionModule()         { return m_EmissionModule; }
    ShapeModule& GetShapeModule()               { return m_ShapeModule; }
    const ShapeModule& GetShapeModule() const   { return m_ShapeModule; }
    ParticleSystemModules& GetModules()         { return m_Modules; }
    const ParticleSystemModules& GetModules() const { return m_Modules; }
    // The texture sheet's tiles in x and y: the texture-sheet module's when it is enabled, else 1 and 1.
    void  GetTextureSheetTiles(int& tilesX, int& tilesY) const;
    float GetUpdateDeltaTime() const            { return m_UpdateDeltaTime; }
    void  SetUpdateDeltaTime(float dt)          { m_UpdateDeltaTime = dt; }
    int   GetManagerIndex() const               { return m_ManagerIndex; }
    void  SetManagerIndex(int index)            { m_ManagerIndex = index; }

    // The emitter matrix of this moment into the state, by the scaling mode (and its inverse).
    void UpdateEmitterMatrix();
    // The optional particle arrays the enabled modules need, on the live and the staged particles.
    void EnsureOptionalArrays();
    // Moves the staged particles behind the live ones.
    void MergeStagedParticles();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ParticleSystem() override;

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    static void OnMeshDeleted(void* receiver, int messageID, MessageData& data);
    static void OnMeshModified(void* receiver, int messageID, MessageData& data);
    void ResetSeeds();
    ParticleSystem& FindRootParticleSystem();
    void ApplyPlayOnAwakeToChildren(bool play);
    void StopAndClear();                // stopped, emission stopped, empty and out of the update
    template<class TransferFunction>
    void TransferModules(TransferFunction& transfer);

    ParticleArrays*      m_Particles;
    ParticleArrays       m_StagedParticles;     // emitted from outside the system's own update
    ParticleMainSettings m_Settings;
    ParticleRuntimeState m_State;
    InitialModule*       m_InitialModule;
    ShapeModule          m_ShapeModule;
    EmissionModule       m_EmissionModule;
    ParticleSystemModules m_Modules;
    float   m_UpdateDeltaTime;          // the frame's delta time, written before the update job reads it
    int32_t m_ManagerIndex;             // in the active-system list, -1 when not in it
};
