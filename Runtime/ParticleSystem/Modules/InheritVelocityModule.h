#pragma once

// Inherit velocity: particles of a system that simulates in world space take over a fraction of
// the emitter's velocity, the one it had at their birth (initial) or the one it has now
// (current), scaled by a curve over their normalised age. A constant fraction of the birth
// velocity is added to the particle's velocity once at birth; every other case adds to the
// animated velocity in each step, so a changing fraction never accumulates.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <cstddef>
#include <cstdint>

struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;
struct Vector3f;

class InheritVelocityModule : public ParticleModule
{
public:
    enum Mode { kInheritVelocityInitial = 0, kInheritVelocityCurrent = 1 };

    InheritVelocityModule() : ParticleModule(false), m_Mode(kInheritVelocityInitial) {}

    // Whether the whole inheritance happens at birth: the initial mode with a constant curve or
    // random constants.
    bool AppliesAtBirth() const;
    // Whether particles must keep the emitter velocity of their birth.
    bool NeedsInitialVelocity() const;
    // At birth: velocity += emitterVelocity x the curve at normalised cycle time u, for [from, count).
    void ApplyAtBirth(ParticleArrays& particles, size_t from, const Vector3f& emitterVelocity, float u) const;
    // Every step: the animated velocity of [from, to) gets the inherited part.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                size_t to) const;

    int  GetMode() const                { return m_Mode; }
    void SetMode(int mode)              { m_Mode = mode; }
    MinMaxCurve& GetCurve()             { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

    static const char* GetTypeString()  { return "InheritVelocityModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int32_t     m_Mode;
    MinMaxCurve m_Curve;
};

template<class TransferFunction>
void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Curve, "m_Curve");
}
