/*
 * Walks the output texel by texel, follows the map to a point and writes the environment colour
 * scaled by that point's bounce weight, trusting indices that FinishLoad has checked.
 */
#include "External/Enlighten/EnlightenSolve.h"

#include <cstring>

namespace Enlighten
{
namespace
{
// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 2.0 is clamped and becomes
// 255.
uint8_t ToByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return uint8_t(clamped * 255.0f + 0.5f);
}
}

bool SolveIrradiance(const RadSystemCore& core, const float environment[4], IGpuTextureUpdater& output)
{
    uint8_t* texels = static_cast<uint8_t*>(output.GetTexelAddress(0));
    // Returning before BeginUpdate keeps the begin and end notifications paired.
    if (texels == nullptr)
        return false;
    const RadSystemCoreHeader header = GetHeader(core);
    const uint8_t* map = static_cast<const uint8_t*>(core.m_Blocks[0].m_DataStart);
    const uint8_t* bounce = static_cast<const uint8_t*>(core.m_Blocks[1].m_DataStart);
    output.BeginUpdate(0);
    for (uint32_t y = 0; y < header.outputHeight; ++y)
        for (uint32_t x = 0; x < header.outputWidth; ++x)
        {
            int32_t point;
            std::memcpy(&point, map + 4 * (size_t(y) * header.outputWidth + x), 4);
            if (point < 0)
                continue;
            float weight;
            std::memcpy(&weight, bounce + 4 * size_t(point), 4);
            // Rows are stepped by the updater's pitch, which may exceed four bytes per texel.
            uint8_t* texel = texels + size_t(y) * size_t(output.GetRowPitch()) + 4 * size_t(x);
            for (int c = 0; c < 3; ++c)
                texel[c] = ToByte(environment[c] * weight);
            texel[3] = 255;
        }
    output.EndUpdate();
    return true;
}
}
