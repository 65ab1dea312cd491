/*
 * Advances an emitter's particles by one frame, in place. AnimateParticles is the way in: on an
 * empty array it only decides whether the game object should go, otherwise it notes that particles
 * have existed, empties the bounds and lets StepParticles age, colour and move each one. Bounds
 * and the largest render size go back through the EmitterFrameInfo shared with the emitter, which
 * must have filled in sizes, energy and space beforehand. The random force draws from a generator
 * that is reset on every scene load.
 */
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"

#include <cmath>

namespace
{
// Two channels at a time (red and blue, green and alpha) of the 32-bit words, weight w / 256.
uint32_t LerpColorWords(uint32_t a, uint32_t b, uint32_t w)
{
    // A negative difference wraps around, and the mask drops the excess, so the result is rounded
    // down: from 40 to 0 at weight 255, floor(-39.8) + 40 = 0. Each channel's sum stays within 0
    // to 255, so nothing spills into its neighbour.
    const uint32_t redBlue = ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * w) >> 8) + (a & 0x00FF00FFu);
    // These channels are shifted down before the multiplication, which by itself brings them back
    // to their place; hence no shift afterwards.
    const uint32_t greenAlpha = ((((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8)) * w) + (a & 0xFF00FF00u);
    return (redBlue & 0x00FF00FFu) | (greenAlpha & 0xFF00FF00u);
}
}

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_WorldRotationAxis(Vector3f::zero)
    , m_LocalRotationAxis(Vector3f::zero)
    , m_RndForce(Vector3f::zero)
    , m_Force(Vector3f::zero)
    , m_Damping(1.0f)
    , m_SizeGrow(0.0f)
    , m_Autodestruct(kAutodestructOff)
    , m_DoesAnimateColor(true)
    , m_StopSimulation(false)
{
    const uint8_t alphas[kColorKeyCount] = {10, 180, 255, 180, 10};
    for (int i = 0; i < kColorKeyCount; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

// Says nothing about the array, so callers check that it is empty first. Once particles have been
// seen that is enough; before that, the emitter must have emitted at some time and be switched off
// now.
bool ParticleAnimator::IsReadyToDestroy(const EmitterFrameInfo& frameInfo) const
{
    return m_Autodestruct != kAutodestructOff && IsWorldPlaying() &&
           (m_Autodestruct == kAutodestructSeenParticles || (frameInfo.everEmitted && !frameInfo.emitting));
}

// Constant time, but it changes the order. The index must be valid; for the last particle the copy
// is onto itself.
void ParticleAnimator::RemoveParticleAt(ParticleArray& particles, size_t index)
{
    particles[index] = particles[particles.size() - 1];
    particles.pop_back();
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorKeyCount]) const
{
    for (int i = 0; i < kColorKeyCount; ++i)
    {
        const ColorRGBA32& c = m_ColorAnimation[i];
        out[i] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf colors[kColorKeyCount])
{
    for (int i = 0; i < kColorKeyCount; ++i)
    {
        const ColorRGBAf& c = colors[i];
        m_ColorAnimation[i] = ColorRGBA32(uint8_t(NormalizedToByte(c.r)), uint8_t(NormalizedToByte(c.g)),
                                          uint8_t(NormalizedToByte(c.b)), uint8_t(NormalizedToByte(c.a)));
    }
}

void ParticleAnimator::AnimateParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float deltaTime)
{
    if (particles.empty())
    {
        if (IsReadyToDestroy(frameInfo))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Done before the stop check, so particles in a frozen simulation count as seen too.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructSeenParticles;
    if (m_StopSimulation)
        return;

    frameInfo.bounds.Init();
    StepParticles(particles, frameInfo, deltaTime);
    // Shrinking particles are largest at birth. Growing ones are largest at the end of the longest
    // life: growth 0.5, energy 2 and size 0.4 give 1.5^2 × 0.4 = 0.9.
    frameInfo.maxRenderSize = m_SizeGrow < 0.0f ? frameInfo.maxSize
                                                : std::pow(1.0f + m_SizeGrow, frameInfo.maxEnergy) * frameInfo.maxSize;
}

void ParticleAnimator::StepParticles(ParticleArray& particles, EmitterFrameInfo& frameInfo, float dt)
{
    const Vector3f forceStep = m_Force * dt;
    const Vector3f rndForceStep = m_RndForce * dt;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    Vector3f axis = m_WorldRotationAxis + m_LocalRotationAxis;
    // Both axes are brought into the space the particles live in, world or emitter, before they
    // are added.
    if (transform != nullptr)
        axis = frameInfo.useWorldSpace ? transform->TransformDirection(m_LocalRotationAxis) + m_WorldRotationAxis
                                       : transform->InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis;
    const Vector3f axisStep = axis * dt;
    // Raised to the frame time so that the effect per second does not depend on the frame rate:
    // two steps of 0.5 s at damping 0.5 multiply to 0.5.
    const float dampFactor = std::pow(m_Damping, dt);
    const float growFactor = std::pow(1.0f + m_SizeGrow, dt);
    uint32_t keys[kColorKeyCount];
    // Reversed, because the index below rises with the energy left: keys[0] is the colour at
    // death.
    for (int i = 0; i < kColorKeyCount; ++i)
        keys[i] = m_ColorAnimation[kColorKeyCount - 1 - i].GetPacked();
    Rand& rand = GetAnimatorRand();

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        p.energy -= dt;
        if (!(p.energy > 0.0f))
        {
            // The index stays, since the slot now holds the former last particle, which has not
            // been stepped yet.
            RemoveParticleAt(particles, i);
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Staying just under 4 keeps k + 1 within the five keys, even for a newborn whose
            // energy exceeds its start energy. With 5 of 8 left, f is 2.5, so k is 2 and w is 128,
            // halfway between keys[2] and keys[3].
            const float f = std::max(std::min(p.energy * 4.0f / p.startEnergy, 4.0f - 0.00001f), 0.0f);
            const int k = static_cast<int>(f);
            const uint32_t w = static_cast<uint32_t>((f - float(k)) * 255.0f + 0.5f);
            p.color.SetPacked(LerpColorWords(keys[k], keys[k + 1], w));
        }
        // Damping acts on the old velocity only; this frame's force is added at full strength,
        // then the turn applies to the sum.
        p.velocity = p.velocity * dampFactor + forceStep + RandomPointInsideHalfExtents(rand, rndForceStep);
        p.velocity += Cross(axisStep, p.velocity);
        p.position += p.velocity * dt;
        p.size *= growFactor;
        frameInfo.bounds.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

void ParticleAnimator::PostInitializeClass()
{
    GlobalCallbacks::Get().sceneLoaded.Register(&ResetAnimatorRand);
}

void ParticleAnimator::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoaded.Unregister(&ResetAnimatorRand);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
