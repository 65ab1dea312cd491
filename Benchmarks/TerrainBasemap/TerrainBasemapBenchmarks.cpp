// A 1024 × 1024 base map blended from 4 layers of 256 × 256 texels, each tiled 8 times across the
// terrain, weighted by a 512 × 512 alphamap: the terrain's blend (two channels per 32-bit multiply)
// against a plain loop of the same 16.16 fixed-point arithmetic, one channel at a time. The two are
// checked to make the same pixels before timing.

#include "Runtime/Terrain/BasemapBlend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kResolution = 1024;
constexpr int kAlphaResolution = 512;
constexpr int kLayers = 4;
// Must stay a power of two, as PlainBlend wraps texel coordinates with a bit mask.
constexpr int kTexels = 256;
constexpr float kTiles = 8.0f;

struct Inputs
{
    std::vector<ColorRGBA32> texels[kLayers];
    std::vector<uint8_t> weights;

    Inputs()
    {
        // The fixed seed gives the same inputs in every run. It must not be zero, because shifts
        // and xors would then yield zero forever.
        uint32_t state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (std::vector<ColorRGBA32>& layer : texels)
        {
            layer.resize(kTexels * kTexels);
            for (ColorRGBA32& texel : layer)
                texel = ColorRGBA32(next());
        }
        // Weights of each texel summing to 255 over the four layers.
        weights.resize(size_t(kAlphaResolution) * kAlphaResolution * kLayers);
        for (size_t p = 0; p < weights.size(); p += kLayers)
        {
            const uint32_t r = next();
            // The masks cap the first three weights at 127, 63 and 31, together 221, so the fourth
            // is at least 34 and never wraps below zero.
            const int a = int(r & 0x7F), b = int((r >> 8) & 0x3F), c = int((r >> 16) & 0x1F);
            weights[p] = uint8_t(a);
            weights[p + 1] = uint8_t(b);
            weights[p + 2] = uint8_t(c);
            weights[p + 3] = uint8_t(255 - a - b - c);
        }
    }
};

const Inputs& GetInputs()
{
    static const Inputs inputs;
    return inputs;
}

void EngineBlend(std::vector<ColorRGBA32>& out)
{
    const Inputs& inputs = GetInputs();
    BasemapLayerSampler layers[kLayers];
    for (int k = 0; k < kLayers; ++k)
        layers[k] = MakeBasemapLayerSampler(inputs.texels[k].data(), kTexels, kTexels, kTiles, kTiles, 0.0f, 0.0f, kResolution);
    BlendBasemap(out.data(), kResolution, inputs.weights.data(), nullptr, kAlphaResolution, layers, kLayers);
}

// The same samples and sums, each channel on its own.
void PlainBlend(std::vector<ColorRGBA32>& out)
{
    const Inputs& inputs = GetInputs();
    // Texels advanced per pixel in 16.16: 256 * 8 / 1024 = 2, stored as 131072.
    const uint32_t step = uint32_t(int64_t(float(double(kTexels) * kTiles / kResolution) * 65536.0f));
    // Keeps 8 whole and 16 fraction bits, so texel 257 wraps to 1 and the layer repeats.
    const uint32_t mask = uint32_t(kTexels) * 65536u - 1u;
    // Half an alphamap texel per pixel, 32768 in 16.16, so columns 0 and 1 both read weight texel
    // 0 and column 2 reads texel 1.
    const uint32_t alphaStep = uint32_t((int64_t(kAlphaResolution) * 65536) / kResolution);
    // Starts half a step in, at the pixel's centre: pixel 0 reads texel 1, pixel 1 reads texel 3,
    // and pixel 128 is back at texel 1.
    uint32_t z = (step / 2u) & mask;
    for (int y = 0; y < kResolution; ++y)
    {
        uint32_t x = (step / 2u) & mask;
        const size_t row = size_t(z >> 16) * kTexels;
        const size_t weightRow = size_t((uint32_t(y) * alphaStep) >> 16) * kAlphaResolution;
        for (int column = 0; column < kResolution; ++column)
        {
            const size_t at = (weightRow + ((uint32_t(column) * alphaStep) >> 16)) * kLayers;
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < kLayers; ++k)
            {
                const ColorRGBA32& texel = inputs.texels[k][(x >> 16) + row];
                const uint32_t w = inputs.weights[at + size_t(k)];
                // Each product is truncated before it is added, and this order affects the result.
                // A channel of 255 under weights 100, 50, 25 and 80 gives 99 + 49 + 24 + 79 = 251,
                // while shifting the total once would give 254.
                r += (texel.r * w) >> 8;
                g += (texel.g * w) >> 8;
                b += (texel.b * w) >> 8;
                a += (texel.a * w) >> 8;
            }
            x = (x + step) & mask;
            // With weights summing to 255 the totals stay below 255, so the clamp would act only
            // on weights with a larger sum.
            out[size_t(y) * kResolution + size_t(column)] =
                ColorRGBA32(uint8_t(std::min(r, 255u)), uint8_t(std::min(g, 255u)), uint8_t(std::min(b, 255u)), uint8_t(std::min(a, 255u)));
        }
        z = (z + step) & mask;
    }
}

// Compares exactly, with no tolerance, so a rounding change in either blend makes it fail.
bool SamePixels()
{
    std::vector<ColorRGBA32> engine(size_t(kResolution) * kResolution), plain(engine.size());
    EngineBlend(engine);
    PlainBlend(plain);
    return engine == plain;
}

void BasemapThroughTheTerrainBlend(benchmark::State& state)
{
    // Checked before the timed loop, so its two blends are not measured; on a mismatch the
    // benchmark reports an error and returns without timing.
    if (!SamePixels())
    {
        state.SkipWithError("the two ways make different pixels");
        return;
    }
    std::vector<ColorRGBA32> out(size_t(kResolution) * kResolution);
    for (auto _ : state)
    {
        EngineBlend(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are output pixels, 1,048,576 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * kResolution * kResolution);
}
BENCHMARK(BasemapThroughTheTerrainBlend)->Unit(benchmark::kMillisecond);

// Makes no comparison of its own; that happens in the benchmark above.
void BasemapByAPlainLoop(benchmark::State& state)
{
    std::vector<ColorRGBA32> out(size_t(kResolution) * kResolution);
    for (auto _ : state)
    {
        PlainBlend(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResolution * kResolution);
}
BENCHMARK(BasemapByAPlainLoop)->Unit(benchmark::kMillisecond);
}
