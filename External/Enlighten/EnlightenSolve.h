#pragma once

// The kit's solve of one system into its output: the light a point receives is the environment
// colour times the point's bounce weight. Each output texel whose texel map names a point gets
// that light as RGBA32 bytes (each channel clamped to 0..1, times 255, rounded; alpha 255); a
// texel without a point is left as it is. Written through the output's updater (its texel address
// and row pitch), inside its begin and end notifications.

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GpuTexture.h"

namespace Enlighten
{
// False (nothing written) for an output without texel memory.
bool SolveIrradiance(const RadSystemCore& core, const float environment[4], IGpuTextureUpdater& output);
}
