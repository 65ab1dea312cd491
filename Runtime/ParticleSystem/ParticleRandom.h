#pragma once

// Per-particle random numbers: a particle keeps the same random value for each purpose over its
// whole life without storing it. The value for a purpose is the first float draw of a generator
// seeded with the particle's seed plus the purpose's offset (wrapping).

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The offsets, one per purpose.
enum ParticleRandomOffset : uint32_t
{
    kParticleRandomOffsetStartSpeed = 0x96AA4DE3u,
    kParticleRandomOffsetInheritVelocity = 0x33E627u,
    kParticleRandomOffsetRotationDirection = 0xFF2BB1A4u,
    kParticleRandomOffsetLimitVelocity = 0x13371337u,
    kParticleRandomOffsetForce = 0x12460F3Bu,
    kParticleRandomOffsetRotation = 0x6AED452Eu,
    kParticleRandomOffsetRotationBySpeed = 0xDEC4AEA1u,
    kParticleRandomOffsetColor = 0x591BC05Cu,
    kParticleRandomOffsetColorBySpeed = 0x40EB95E4u,
    kParticleRandomOffsetSize = 0u - 0x72D37BCFu,
    kParticleRandomOffsetSizeBySpeed = 0u - 0x0C7A8091u,
    kParticleRandomOffsetUVFrame = 0x13740583u,
    kParticleRandomOffsetUVRow = 0u - 0x50AFDFBCu,
    kParticleRandomOffsetVelocity = 0u - 0x1F0427CCu,
    kParticleRandomOffsetMeshChoice = 0xBC524E5Fu,
};

// The first float draw of the generator seeded with seed, in [0, 1], without building it.
inline float GetCurrentRandomValue(uint32_t seed)
{
    const uint32_t t = seed ^ (seed << 11);
    const uint32_t w = ((seed * 1812433253u + 1u) * 1812433253u + 1u) * 1812433253u + 1u;
    return Rand::GetFloatFromInt(t ^ (t >> 8) ^ w ^ (w >> 19));
}

inline float GetParticleRandomValue(uint32_t particleSeed, ParticleRandomOffset offset)
{
    return GetCurrentRandomValue(particleSeed + uint32_t(offset));
}

// The first three float draws of the generator seeded with the particle's seed plus offset.
inline Vector3f GenerateRandom3(uint32_t particleSeed, ParticleRandomOffset offset)
{
    Rand random(particleSeed + uint32_t(offset));
    const float x = random.GetFloat();
    const float y = random.GetFloat();
    return Vector3f(x, y, random.GetFloat());
}

// A particle's rotation direction, for its start rotation and its spin: +1 when its random value
// is above randomizeRotationDirection, else -1.
inline float RotationDirectionSign(uint32_t particleSeed, float randomizeRotationDirection)
{
    return GetParticleRandomValue(particleSeed, kParticleRandomOffsetRotationDirection) > randomizeRotationDirection ? 1.0f : -1.0f;
}

// The process-wide counter of automatic seeds (main thread): starts at 4919, each call returns
// the next value (the first 4920).
uint32_t GetNextAutoRandomSeed();
