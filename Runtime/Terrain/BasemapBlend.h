#pragma once

// The inner loop of base-map generation: every base-map pixel is the weighted sum of one texel of
// each splat layer, the layers walked with 16.16 fixed-point steps that wrap by masking, and the
// weights taken from the nearest alphamap texel. Byte mode adds (texel × weight) >> 8 per channel,
// two channels per 32-bit multiply; linear mode adds weight × texel² and stores 255 × the square
// root. Both saturate each channel at 255, so weights that sum past 255 never spill into the
// neighbouring channel.

#include "Runtime/Math/Color.h"

#include <cstdint>

struct BasemapLayerSampler
{
    const ColorRGBA32* pixels = nullptr;    // mipWidth × mipHeight, rows of mipWidth
    const ColorRGBAf* linearPixels = nullptr; // the same pixels as 0..1 floats (linear mode only)
    int mipWidth = 1;
    uint32_t stepX = 0, stepZ = 0;
    uint32_t maskX = 0, maskZ = 0;          // mip size × 65536 − 1
    uint32_t startX = 0;
    uint32_t currentZ = 0;                  // the row start, advanced by stepZ per base-map row
};

// The sampler of a layer whose texel is mipWidth × mipHeight pixels, tiled tilesX × tilesZ times
// across a base map of resolution pixels, shifted by offsetX, offsetZ tiles.
BasemapLayerSampler MakeBasemapLayerSampler(const ColorRGBA32* pixels, int mipWidth, int mipHeight, float tilesX, float tilesZ,
                                            float offsetX, float offsetZ, int resolution);

// out: resolution² pixels, row y at y × resolution. weights: alphaResolution² × layerCount bytes
// [row][column][layer]; linearWeights the same as floats, or null for byte mode.
void BlendBasemap(ColorRGBA32* out, int resolution, const uint8_t* weights, const float* linearWeights, int alphaResolution,
                  BasemapLayerSampler* layers, int layerCount);
