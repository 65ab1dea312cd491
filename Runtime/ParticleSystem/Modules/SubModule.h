#pragma once

// Sub-emitters: the particles of a system start other particle systems while they live (birth),
// when they collide and when they die. Each kind has two slots, each a reference to another
// particle system. A trigger counts the sub-emitter's particles with the sub-emitter's own
// emission settings and hands it the parent particle's world position and velocity; from an
// update job the emission is queued and done on the main thread after the jobs.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

class ParticleSystem;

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
