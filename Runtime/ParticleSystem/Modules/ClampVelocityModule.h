#pragma once

// Limit velocity over lifetime: slows particles down to a limit that varies over their life,
// either on their speed or on each axis (world or the system's local axes), removing a fraction
// of the excess per 1/30 s so that the damping does not depend on the frame rate. It limits the
// total of the particle's velocity and animated velocity by changing the velocity alone.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/Modules/ThreeAxisCurves.h"

#include <cstddef>

struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class ClampVelocityModule : public ParticleModule
{
public:
    ClampVelocityModule() : ParticleModule(false), m_InWorldSpace(false), m_SeparateAxis(false), m_Dampen(1.0f) {}

    // Scripts may have stored a dampen outside [0, 1]; the update reads it clamped.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                size_t to, float dt) const;
    void CheckConsistency();            // dampen into [0, 1]; the limits' scalars at least 0

    ThreeAxisCurves& GetAxisLimits()    { return m_Axes; }
    MinMaxCurve& GetMagnitude()         { return m_Magnitude; }
    bool  GetInWorldSpace() const       { return m_InWorldSpace; }
    void  SetInWorldSpace(bool world)   { m_InWorldSpace = world; }
    bool  GetSeparateAxis() const       { return m_SeparateAxis; }
    void  SetSeparateAxis(bool separate) { m_SeparateAxis = separate; }
    float GetDampen() const             { return m_Dampen; }
    void  SetDampen(float dampen)       { m_Dampen = dampen; }

    static const char* GetTypeString()  { return "ClampVelocityModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void LimitSpeed(ParticleArrays& particles, size_t from, size_t to, float f) const;
    void LimitAxes(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                   size_t to, float f) const;

    ThreeAxisCurves m_Axes;
    MinMaxCurve m_Magnitude;
    bool  m_InWorldSpace;
    bool  m_SeparateAxis;
    float m_Dampen;
};

template<class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    m_Axes.Transfer(transfer);
    transfer.Transfer(m_Magnitude, "magnitude");
    transfer.Transfer(m_SeparateAxis, "separateAxis");
    transfer.Transfer(m_InWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(m_Dampen, "dampen");
}
