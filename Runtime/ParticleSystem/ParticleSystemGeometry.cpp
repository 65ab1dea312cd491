/*
 * Holds a frame's per-particle arrays in one temporary block, which is freed through its first
 * array.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Allocator/MemoryMacros.h"

ParticleRenderArrays::ParticleRenderArrays(size_t count, bool withFrames) : colors(nullptr), sizes(nullptr), frames(nullptr)
{
    if (count == 0)
        return;
    // Each element takes 4 bytes: 100 particles with frames need 1200, sizes starting at byte 400
    // and frames at 800.
    void* block = TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, (withFrames ? 3 : 2) * count * 4, 16);
    colors = static_cast<ColorRGBA32*>(block);
    sizes = reinterpret_cast<float*>(colors + count);
    if (withFrames)
        frames = sizes + count;
}

ParticleRenderArrays::~ParticleRenderArrays()
{
    TOLVA_FREE(kMemTempJobAlloc, colors);
}
