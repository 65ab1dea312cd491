#pragma once

// External forces: the scene's wind zones push the particles of a system. Once a frame, on the
// main thread before the update job, the active zones are copied (place, direction, mode, radius
// and their pulsing strength); in every step directional zones add one acceleration to every
// particle and spherical zones pull particles towards their centre, falling off to nothing at
// their radius, when their sphere reaches the system's bounds. Turbulence is not used.

#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <cstddef>

struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class ExternalForcesModule : public ParticleModule
{
public:
    ExternalForcesModule() : ParticleModule(false), m_Multiplier(1.0f) {}

    // Main thread: the state's list becomes a copy of every active wind zone of this moment.
    static void PrepareWindZones(ParticleRuntimeState& state, float timeSinceLevelLoad);
    // Main thread, after the update: the list is emptied.
    static void ReleaseWindZones(ParticleRuntimeState& state);

    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                size_t to, float dt) const;

    float GetMultiplier() const         { return m_Multiplier; }
    void  SetMultiplier(float multiplier) { m_Multiplier = multiplier; }

    static const char* GetTypeString()  { return "ExternalForcesModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_Multiplier;
};

template<class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Multiplier, "multiplier");
}
