#pragma once

// Sub-emitters: the particles of a system start other particle systems while they live (birth),
// when they collide and when they die. Each kind has two slots, each a reference to another
// particle system. A trigger counts the sub-emitter's particles with the sub-emitter's own
// emission settings and hands it the parent particle's world position and velocity; from an
// update job the emission is queued and done on the main thread after the jobs.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <cstddef>

class ParticleSystem;
struct EmissionAccumulator;
struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;
struct SubEmitterDescriptor;

class SubModule : public ParticleModule
{
public:
    enum Kind { kBirth = 0, kCollision = 1, kDeath = 2, kKindCount = 3 };
    static constexpr int kSlotsPerKind = 2;
    static constexpr int kMaxSubEmitters = kKindCount * kSlotsPerKind;

    SubModule() : ParticleModule(false) {}

    // The kind's systems in slot order, unset and unresolvable slots skipped; the count written.
    int GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const;
    // Birth 0, birth 1, collision 0, collision 1, death 0, death 1, with the same skipping and
    // duplicates kept.
    int GetAllSubEmitters(ParticleSystem* out[kMaxSubEmitters]) const;
    int GetSubEmitterCount(int kind) const;     // 0 for an unknown kind

    // Main thread, before an update: the state's descriptors of every kind; the sub-emitters stop
    // emitting by themselves and are marked as sub-emitters.
    void PrepareDescriptors(ParticleRuntimeState& state) const;
    static void FreeDescriptors(ParticleRuntimeState& state);
    // The birth sub-emitters of the particles [from, to) after a step of dt.
    static void Update(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t from, size_t to,
                       float dt);

    PPtr<ParticleSystem> GetSlot(int kind, int slot) const      { return m_Slots[kind][slot]; }
    void SetSlot(int kind, int slot, PPtr<ParticleSystem> system) { m_Slots[kind][slot] = system; }

    static const char* GetTypeString()  { return "SubModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<ParticleSystem> m_Slots[kKindCount][kSlotsPerKind];
};

template<class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Slots[kBirth][0], "subEmitterBirth");
    transfer.Transfer(m_Slots[kBirth][1], "subEmitterBirth1");
    transfer.Transfer(m_Slots[kCollision][0], "subEmitterCollision");
    transfer.Transfer(m_Slots[kCollision][1], "subEmitterCollision1");
    transfer.Transfer(m_Slots[kDeath][0], "subEmitterDeath");
    transfer.Transfer(m_Slots[kDeath][1], "subEmitterDeath1");
}

// One trigger of a sub-emitter at a particle over the window ending at t of length dt in a cycle of
// duration: the count from the descriptor's emission settings, then the emission now (on the main
// thread) or a record queued for after the jobs (in an update job; dropped when the queue is full).
void TriggerSubEmitterAtParticle(EmissionAccumulator& accumulator, SubEmitterDescriptor& descriptor, const ParticleMainSettings& settings,
                                 ParticleRuntimeState& state, const ParticleArrays& particles, int kind, int index, size_t particle, float t,
                                 float dt, float duration);
// Every collision (or death) sub-emitter at the particle, over a window of 0.0001 of a cycle of 1.
void TriggerSubEmitters(int kind, const ParticleMainSettings& settings, ParticleRuntimeState& state, const ParticleArrays& particles,
                        size_t particle);
// The death sub-emitters, then the last of count particles moves into index and count drops.
void KillParticleWithSubEmitters(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t index,
                                 size_t& count);
