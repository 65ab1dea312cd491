/*
 * Blends splat layers into a base map row by row. BlendBasemap finds the source row in every
 * blended layer and in the alphamap, then passes the row to the byte or the linear blend.
 * Horizontal positions restart on each row, while the vertical one lives in the sampler's currentZ
 * and is advanced in place, so a second blend with the same samplers carries on where the first
 * ended.
 */
#include "Runtime/Terrain/BasemapBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kEvenChannels = 0x00FF00FFu;     // r and b of a little-endian r, g, b, a word

uint32_t Saturate(uint32_t value)
{
    return value > 255u ? 255u : value;
}

// Truncates: a sum of 0.502 gives 255 × 0.7085 = 180.7, stored as 180. A negative sum counts as 0,
// which keeps the root defined.
uint32_t FloatChannel(float sum)
{
    const float value = 255.0f * std::sqrt(std::max(sum, 0.0f));
    return value >= 255.0f ? 255u : uint32_t(value);
}

}

BasemapLayerSampler MakeBasemapLayerSampler(const ColorRGBA32* pixels, int mipWidth, int mipHeight, float tilesX, float tilesZ,
                                            float offsetX, float offsetZ, int resolution)
{
    BasemapLayerSampler sampler;
    sampler.pixels = pixels;
    sampler.mipWidth = mipWidth;
    // Source texels per base-map pixel in 16.16: 256 texels tiled 8 times over 1024 pixels is 2.0,
    // or 131072.
    sampler.stepX = uint32_t(int64_t(float(double(mipWidth) * tilesX / resolution) * 65536.0f));
    sampler.stepZ = uint32_t(int64_t(float(double(mipHeight) * tilesZ / resolution) * 65536.0f));
    // For a power-of-two size the mask acts as a modulo. For other sizes too, a masked position
    // cannot exceed the mask, so the texel index stays at or below size - 1.
    sampler.maskX = uint32_t(mipWidth) * 65536u - 1u;
    sampler.maskZ = uint32_t(mipHeight) * 65536u - 1u;
    // Going through int64_t lets a negative offset wrap: -0.25 tiles of 4 texels is -65536, which
    // masks to 0x30000, texel 3.
    sampler.startX = uint32_t(int64_t(offsetX * float(mipWidth) * 65536.0f));
    sampler.currentZ = (sampler.stepZ / 2u + uint32_t(int64_t(offsetZ * float(mipHeight) * 65536.0f))) & sampler.maskZ;
    return sampler;
}

namespace
{
// One row of byte-mode pixels, a layer at a time: two channels per multiply, each summed in its
// own 16-bit lane of evenSums (r, b) and oddSums (g, a). The weights of a texel are stride bytes
// apart; the first layerCount layers are blended.
void BlendRowBytes(ColorRGBA32* row, int resolution, const uint8_t* weights, size_t weightRow, uint32_t alphaStep,
                   const BasemapLayerSampler* layers, int stride, int layerCount, uint32_t* evenSums, uint32_t* oddSums,
                   const uint32_t* rowOffset)
{
    std::fill(evenSums, evenSums + resolution, 0u);
    std::fill(oddSums, oddSums + resolution, 0u);
    for (int k = 0; k < layerCount; ++k)
    {
        const BasemapLayerSampler& layer = layers[k];
        const ColorRGBA32* pixels = layer.pixels + rowOffset[k];
        const uint8_t* weight = weights + weightRow * size_t(stride) + size_t(k);
        const uint32_t step = layer.stepX, mask = layer.maskX;
        uint32_t x = (step / 2u + layer.startX) & mask;
        for (int column = 0; column < resolution; ++column)
        {
            uint32_t texel;
            std::memcpy(&texel, &pixels[x >> 16], sizeof(texel));
            const uint32_t w = weight[size_t((uint32_t(column) * alphaStep) >> 16) * size_t(stride)];
            // Each masked channel has eight empty bits above it, and 255 × 255 fits in 16 bits, so
            // the products cannot meet. The shift pushes low bits of the upper product into the
            // lower lane, and the second mask removes them. Example: 200 × 100 = 20000, and 20000
            // >> 8 = 78.
            evenSums[column] += ((texel & kEvenChannels) * w >> 8) & kEvenChannels;
            oddSums[column] += (((texel >> 8) & kEvenChannels) * w >> 8) & kEvenChannels;
            x = (x + step) & mask;
        }
    }
    for (int column = 0; column < resolution; ++column)
    {
        // A lane holds at most 64 × 254 = 16256, so clamping can wait until all layers are summed.
        const uint32_t even = evenSums[column], odd = oddSums[column];
        row[column] = ColorRGBA32(uint8_t(Saturate(even & 0xFFFFu)), uint8_t(Saturate(odd & 0xFFFFu)), uint8_t(Saturate(even >> 16)),
                                  uint8_t(Saturate(odd >> 16)));
    }
}

// One row of linear-mode pixels: the root of the weighted squares.
void BlendRowLinear(ColorRGBA32* row, int resolution, const float* weights, size_t weightRow, uint32_t alphaStep,
                    const BasemapLayerSampler* layers, int stride, int layerCount, uint32_t* currentX, const uint32_t* rowOffset)
{
    for (int x = 0; x < resolution; ++x)
    {
        const float* weight = weights + (weightRow + ((uint32_t(x) * alphaStep) >> 16)) * size_t(stride);
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        for (int k = 0; k < layerCount; ++k)
        {
            const ColorRGBAf& texel = layers[k].linearPixels[(currentX[k] >> 16) + rowOffset[k]];
            r += weight[k] * texel.r * texel.r;
            g += weight[k] * texel.g * texel.g;
            b += weight[k] * texel.b * texel.b;
            a += weight[k] * texel.a * texel.a;
            // Positions are advanced in the caller's array, which BlendBasemap therefore resets
            // before each row.
            currentX[k] = (currentX[k] + layers[k].stepX) & layers[k].maskX;
        }
        row[x] = ColorRGBA32(uint8_t(FloatChannel(r)), uint8_t(FloatChannel(g)), uint8_t(FloatChannel(b)), uint8_t(FloatChannel(a)));
    }
}
}

void BlendBasemap(ColorRGBA32* out, int resolution, const uint8_t* weights, const float* linearWeights, int alphaResolution,
                  BasemapLayerSampler* layers, int layerCount)
{
    // Rounded down, so the last pixel still maps below alphaResolution: 512 over 1024 gives 32768,
    // two pixels per alphamap texel. The resolution must be above 0.
    const uint32_t alphaStep = uint32_t((int64_t(alphaResolution) * 65536) / resolution);
    // The weights hold layerCount bytes a texel; more than 64 layers (16 passes) are not blended.
    const int count = std::min(layerCount, 64);
    uint32_t currentX[64];
    uint32_t rowOffset[64];
    std::vector<uint32_t> sums(linearWeights == nullptr ? 2 * size_t(resolution) : 0);
    for (int y = 0; y < resolution; ++y)
    {
        for (int k = 0; k < count; ++k)
        {
            // Half a step puts the sample at the centre of the pixel.
            currentX[k] = (layers[k].stepX / 2u + layers[k].startX) & layers[k].maskX;
            rowOffset[k] = (layers[k].currentZ >> 16) * uint32_t(layers[k].mipWidth);
        }
        const size_t weightRow = size_t((uint32_t(y) * alphaStep) >> 16) * size_t(alphaResolution);
        ColorRGBA32* row = out + size_t(y) * size_t(resolution);
        // layerCount is passed as the stride and count as the number to blend, so the weights are
        // still found correctly when layers past 64 are left out.
        if (linearWeights == nullptr)
            BlendRowBytes(row, resolution, weights, weightRow, alphaStep, layers, layerCount, count, sums.data(), sums.data() + resolution,
                          rowOffset);
        else
            BlendRowLinear(row, resolution, linearWeights, weightRow, alphaStep, layers, layerCount, count, currentX, rowOffset);
        for (int k = 0; k < count; ++k)
            layers[k].currentZ = (layers[k].currentZ + layers[k].stepZ) & layers[k].maskZ;
    }
}
