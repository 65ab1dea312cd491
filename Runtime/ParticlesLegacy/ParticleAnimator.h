#pragma once

// Ages and moves the particles of the emitter on the same game object: removes the dead, fades
// their colour through five keys, applies force, random force, damping and a turn of the velocity,
// moves, grows and spins them, bounds them again and, when asked, destroys the game object once the
// effect is over. Called by the emitter's frame only. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticlesLegacy/LegacyParticle.h"

#include <algorithm>

class ParticleAnimator : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(ParticleAnimator, Tolva::Component, 12, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kColorKeyCount = 5 };
    // Autodestruct states: off, on, on and particles have existed.
    enum { kAutodestructOff = 0, kAutodestructArmed = 1, kAutodestructSeenParticles = 2 };

    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);

    // The animator generator goes back to its seed after every scene load.
    static void PostInitializeClass();
    static void CleanupClass();

    void AnimateParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float deltaTime);
    // Whether an empty emitter means the effect is over and the game object goes.
    bool IsReadyToDestroy(const EmitterFrameInfo& frameInfo) const;
    // The last particle takes the slot.
    static void RemoveParticleAt(ParticleArray& particles, size_t index);

    void GetColorAnimation(ColorRGBAf out[kColorKeyCount]) const;
    void SetColorAnimation(const ColorRGBAf colors[kColorKeyCount]);
    const ColorRGBA32& GetColorKey(int index) const      { return m_ColorAnimation[index]; }

    const Vector3f& GetWorldRotationAxis() const    { return m_WorldRotationAxis; }
    const Vector3f& GetLocalRotationAxis() const    { return m_LocalRotationAxis; }
    const Vector3f& GetRndForce() const             { return m_RndForce; }
    const Vector3f& GetForce() const                { return m_Force; }
    float GetDamping() const                        { return m_Damping; }
    float GetSizeGrow() const                       { return m_SizeGrow; }
    int   GetAutodestructState() const              { return m_Autodestruct; }
    bool  GetDoesAnimateColor() const               { return m_DoesAnimateColor; }
    bool  GetStopSimulation() const                 { return m_StopSimulation; }

    void SetWorldRotationAxis(const Vector3f& v)    { m_WorldRotationAxis = v; }
    void SetLocalRotationAxis(const Vector3f& v)    { m_LocalRotationAxis = v; }
    void SetRndForce(const Vector3f& v)             { m_RndForce = v; }
    void SetForce(const Vector3f& v)                { m_Force = v; }
    void SetDamping(float value)                    { m_Damping = value; }    // clamped at the next transfer only
    void SetSizeGrow(float value)                   { m_SizeGrow = value; }
    void SetAutodestruct(bool on)                   { m_Autodestruct = on ? kAutodestructArmed : kAutodestructOff; }
    void SetDoesAnimateColor(bool value)            { m_DoesAnimateColor = value; }
    void SetStopSimulation(bool value)              { m_StopSimulation = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ParticleAnimator() override {}

private:
    void StepParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float deltaTime);

    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float    m_Damping;
    float    m_SizeGrow;
    ColorRGBA32 m_ColorAnimation[kColorKeyCount];
    int      m_Autodestruct;
    bool     m_DoesAnimateColor;
    bool     m_StopSimulation;
};

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?", TransferMetaFlags(0));
    transfer.Align();
    static const char* const kColorKeyNames[kColorKeyCount] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                                "colorAnimation[3]", "colorAnimation[4]"};
    const TransferMetaFlags kShown = TransferMetaFlags(0x800);
    for (int i = 0; i < kColorKeyCount; ++i)
        transfer.Transfer(m_ColorAnimation[i], kColorKeyNames[i], kShown);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis", TransferMetaFlags(0));
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis", TransferMetaFlags(0));
    transfer.Transfer(m_SizeGrow, "sizeGrow", kShown);
    transfer.Transfer(m_RndForce, "rndForce", kShown);
    transfer.Transfer(m_Force, "force", kShown);
    transfer.Transfer(m_Damping, "damping", kShown);
    transfer.Transfer(m_StopSimulation, "stopSimulation", TransferMetaFlags(1));
    // Stored as on or off: loading "on" keeps a state that has already seen particles.
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct", TransferMetaFlags(0));
    if (!autodestruct)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructArmed;
    m_Damping = std::min(std::max(m_Damping, 0.0f), 1.0f);
}
