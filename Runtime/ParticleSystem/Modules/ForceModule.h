#pragma once

// Force over lifetime: an acceleration per axis over the particle's normalised age, in the
// system's local axes or in world axes, added as force x dt to every particle's velocity in each
// step. The random factors stay with the particle for its life, or are drawn anew every step from
// the module's own generator. In the closed-form simulation it adds the force's integrals to
// position and velocity and gives its share of the bounds.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/Modules/ThreeAxisCurves.h"

class MinMaxAABB;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class ForceModule : public ParticleModule
{
public:
    ForceModule() : ParticleModule(false), m_InWorldSpace(false), m_RandomizePerFrame(false), m_Random(0) {}

    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles, size_t from,
                size_t to, float dt);
    // The integrals of the force over each particle's age: T^2 times the double integral into
    // position, T times the integral into velocity (T the start lifetime).
    void IntegrateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles) const;
    // The box of every displacement the force can cause within time; world-axis forces are turned
    // by the matrix (its translation ignored).
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float time) const;

    ThreeAxisCurves& GetCurves()        { return m_Curves; }
    const ThreeAxisCurves& GetCurves() const { return m_Curves; }
    bool GetInWorldSpace() const        { return m_InWorldSpace; }
    void SetInWorldSpace(bool world)    { m_InWorldSpace = world; }
    bool GetRandomizePerFrame() const   { return m_RandomizePerFrame; }
    void SetRandomizePerFrame(bool randomize) { m_RandomizePerFrame = randomize; }

    static const char* GetTypeString()  { return "ForceModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    ThreeAxisCurves m_Curves;
    bool m_InWorldSpace;
    bool m_RandomizePerFrame;
    Rand m_Random;                      // the per-step draws; never reseeded
};

template<class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    m_Curves.Transfer(transfer);
    transfer.Transfer(m_InWorldSpace, "inWorldSpace");
    transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
    transfer.Align();
}
