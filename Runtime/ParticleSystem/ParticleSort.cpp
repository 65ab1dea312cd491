/*
 * Turns each particle's depth or age into an integer key, sorts the keys in descending order, then
 * swaps the particles into that order, so the first is drawn first and ends up behind the rest.
 * Only the small keys go through the sort; the particles move once their final places are known.
 */
#include "Runtime/ParticleSystem/ParticleSort.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct SortKey
{
    uint32_t index;
    uint32_t bits;                      // the key's float bits, compared as an unsigned integer
};

uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Moves the particle at each position to its target, following each cycle of the permutation.
void ApplyPermutation(ParticleArrays& particles, dynamic_array<uint32_t>& target)
{
    // Each swap settles one particle: targets {2, 0, 1} become {1, 0, 2}, then {0, 1, 2}. The
    // targets must be a true permutation, as a duplicate would loop forever.
    for (uint32_t i = 0; i < target.size(); ++i)
    {
        while (target[i] != i)
        {
            const uint32_t j = target[i];
            particles.SwapParticles(i, j);
            std::swap(target[i], target[j]);
        }
    }
}
}

void SortParticlesForDrawing(ParticleArrays& particles, int sortMode, const Matrix4x4f& simulationToCamera)
{
    if (sortMode != kSortModeDistance && sortMode != kSortModeOldestInFront && sortMode != kSortModeYoungestInFront)
        return;
    const uint32_t count = uint32_t(particles.GetParticleCount());
    if (count < 2)
        return;
    dynamic_array<SortKey> keys(count, kMemTempJobAlloc);
    if (sortMode == kSortModeDistance)
    {
        // the view depth in units of the view axis, negative in front of the camera
        const float* m = simulationToCamera.m_Data;
        const Vector3f axis(m[2], m[6], m[10]);
        const float length = Magnitude(axis);
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        // Among negative floats the larger magnitude has the larger bits, so -8 sorts before -3.
        // Capping the depth just below zero keeps the sign bit set in all keys.
        const float nearest = -1.0f / 8388608.0f;
        for (uint32_t i = 0; i < count; ++i)
        {
            const float depth = (Dot(axis, particles.position[i]) + m[14]) * scale;
            keys[i] = {i, BitsOf(std::min(depth, nearest))};
        }
    }
    else
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float age = particles.lifetimePercent[i];
            // Ages 20 and 90 give 80 and 10 with the oldest in front, so the older is drawn last.
            keys[i] = {i, BitsOf(sortMode == kSortModeOldestInFront ? 100.0f - age : age)};
        }
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.bits > b.bits; });
    dynamic_array<uint32_t> target(count, kMemTempJobAlloc);
    for (uint32_t i = 0; i < count; ++i)
        target[keys[i].index] = i;
    ApplyPermutation(particles, target);
}
