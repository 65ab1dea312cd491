#include "Runtime/Terrain/BasemapBlend.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kEvenChannels = 0x00FF00FFu;     // r and b of a little-endian r, g, b, a word

uint32_t Saturate(uint32_t value)
{
    return value > 255u ? 255u : value;
}

uint32_t FloatChannel(float sum)
{
    const float value = 255.0f * std::sqrt(std::max(sum, 0.0f));
    return value >= 255.0f ? 255u : uint32_t(value);
}

uint32_t PackedWord(const ColorRGBA32& color)
{
    return uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24;
}
}

BasemapLayerSampler MakeBasemapLayerSampler(const ColorRGBA32* pixels, int mipWidth, int mipHeight, float tilesX, float tilesZ,
                                            float offsetX, float offsetZ, int resolution)
{
    BasemapLayerSampler sampler;
    sampler.pixels = pixels;
    sampler.mipWidth = mipWidth;
    sampler.stepX = uint32_t(int64_t(float(double(mipWidth) * tilesX / resolution) * 65536.0f));
    sampler.stepZ = uint32_t(int64_t(float(double(mipHeight) * tilesZ / resolution) * 65536.0f));
    sampler.maskX = uint32_t(mipWidth) * 65536u - 1u;
    sampler.maskZ = uint32_t(mipHeight) * 65536u - 1u;
    sampler.startX = uint32_t(int64_t(offsetX * float(mipWidth) * 65536.0f));
    sampler.currentZ = (sampler.stepZ / 2u + uint32_t(int64_t(offsetZ * float(mipHeight) * 65536.0f))) & sampler.maskZ;
    return sampler;
}

void BlendBasemap(ColorRGBA32* out, int resolution, const uint8_t* weights, const float* linearWeights, int alphaResolution,
                  BasemapLayerSampler* layers, int layerCount)
{
    const uint32_t alphaStep = uint32_t((int64_t(alphaResolution) * 65536) / resolution);
    uint32_t currentX[64];
    uint32_t rowOffset[64];
    const int count = std::min(layerCount, 64);
    for (int y = 0; y < resolution; ++y)
    {
        for (int k = 0; k < count; ++k)
        {
            currentX[k] = (layers[k].stepX / 2u + layers[k].startX) & layers[k].maskX;
            rowOffset[k] = (layers[k].currentZ >> 16) * uint32_t(layers[k].mipWidth);
        }
        const size_t weightRow = size_t((uint32_t(y) * alphaStep) >> 16) * size_t(alphaResolution);
        ColorRGBA32* row = out + size_t(y) * size_t(resolution);
        for (int x = 0; x < resolution; ++x)
        {
            const size_t weightAt = (weightRow + ((uint32_t(x) * alphaStep) >> 16)) * size_t(layerCount);
            if (linearWeights == nullptr)
            {
                // Two channels per multiply, each summed in its own 16-bit lane.
                uint32_t evenSum = 0, oddSum = 0;
                for (int k = 0; k < count; ++k)
                {
                    const uint32_t texel = PackedWord(layers[k].pixels[(currentX[k] >> 16) + rowOffset[k]]);
                    const uint32_t weight = weights[weightAt + size_t(k)];
                    evenSum += ((texel & kEvenChannels) * weight >> 8) & kEvenChannels;
                    oddSum += (((texel >> 8) & kEvenChannels) * weight >> 8) & kEvenChannels;
                    currentX[k] = (currentX[k] + layers[k].stepX) & layers[k].maskX;
                }
                row[x] = ColorRGBA32(uint8_t(Saturate(evenSum & 0xFFFFu)), uint8_t(Saturate(oddSum & 0xFFFFu)),
                                     uint8_t(Saturate(evenSum >> 16)), uint8_t(Saturate(oddSum >> 16)));
            }
            else
            {
                float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
                for (int k = 0; k < count; ++k)
                {
                    const ColorRGBAf& texel = layers[k].linearPixels[(currentX[k] >> 16) + rowOffset[k]];
                    const float weight = linearWeights[weightAt + size_t(k)];
                    r += weight * texel.r * texel.r;
                    g += weight * texel.g * texel.g;
                    b += weight * texel.b * texel.b;
                    a += weight * texel.a * texel.a;
                    currentX[k] = (currentX[k] + layers[k].stepX) & layers[k].maskX;
                }
                row[x] = ColorRGBA32(uint8_t(FloatChannel(r)), uint8_t(FloatChannel(g)), uint8_t(FloatChannel(b)), uint8_t(FloatChannel(a)));
            }
        }
        for (int k = 0; k < count; ++k)
            layers[k].currentZ = (layers[k].currentZ + layers[k].stepZ) & layers[k].maskZ;
    }
}
