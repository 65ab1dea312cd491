#pragma once

#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <cstddef>
#include <cstdint>

// A module saved and read back, then through its consistency step, as a system loads it.
template<class Module>
Module Reloaded(Module& module)
{
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(module);
    Module read;
    ReadStreamed<0>(bytes, read);
    read.CheckConsistency();
    return read;
}

// Particle arrays filled by hand for module tests: every particle at rest at the origin, size 1,
// opaque white, at the given age, with its own seed. Tests only.

inline void FillTestParticles(ParticleArrays& particles, size_t count, float lifetimePercent = 0.0f, float startLifetime = 1.0f)
{
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.rotation[i] = 0.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.randomSeed[i] = uint32_t(1000u + 7919u * uint32_t(i));
        particles.lifetimePercent[i] = lifetimePercent;
        particles.invStartLifetime[i] = 1.0f / startLifetime;
    }
}
