#pragma once

// Velocity over lifetime: three curves of the particle's normalised age, in the system's local
// axes or in world axes, added to every particle's animated velocity in each step (its own
// velocity is never changed). In the closed-form simulation it adds the displacement integrated
// from birth and gives its share of the bounds.

#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/Modules/ThreeAxisCurves.h"

class MinMaxAABB;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class VelocityModule : public ParticleModule
{
public:
    VelocityModule() : ParticleModule(false), m_InWorldSpace(false) {}

    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                size_t to) const;
    // The displacement from birth into position and the current value into animated velocity.
    void UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles) const;
    // The range of displacements within time lifetime; world-axis curves are turned by matrix.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const;

    ThreeAxisCurves& GetCurves()        { return m_Curves; }
    const ThreeAxisCurves& GetCurves() const { return m_Curves; }
    bool GetInWorldSpace() const        { return m_InWorldSpace; }
    void SetInWorldSpace(bool world)    { m_InWorldSpace = world; }

    static const char* GetTypeString()  { return "VelocityModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    ThreeAxisCurves m_Curves;
    bool m_InWorldSpace;
};

template<class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    m_Curves.Transfer(transfer);
    transfer.Transfer(m_InWorldSpace, "inWorldSpace");
    transfer.Align();
}
