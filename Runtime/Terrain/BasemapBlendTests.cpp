// The base-map blend on hand-made layers: byte-mode sums per channel with their truncation, the
// saturation of weights that sum past 255, the linear-mode square root, and the 16.16 walk over a
// layer's texels with its wrap, worked out by hand.

#include "Runtime/Terrain/BasemapBlend.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One pixel of a base map of resolution 1 over a 1 × 1 alphamap, each layer a single texel.
ColorRGBA32 BlendOne(const std::vector<ColorRGBA32>& texels, const std::vector<uint8_t>& weights)
{
    std::vector<BasemapLayerSampler> layers(texels.size());
    for (size_t k = 0; k < texels.size(); ++k)
        layers[k] = MakeBasemapLayerSampler(&texels[k], 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 1);
    ColorRGBA32 out(0, 0, 0, 0);
    BlendBasemap(&out, 1, weights.data(), nullptr, 1, layers.data(), int(layers.size()));
    return out;
}

struct ByteCase
{
    const char* what;
    std::vector<ColorRGBA32> texels;
    std::vector<uint8_t> weights;
    ColorRGBA32 expected;
};

TEST(BasemapBlendTest, ByteModeSumsEachChannelAndSaturatesAt255)
{
    const ColorRGBA32 white(255, 255, 255, 255), black(0, 0, 0, 255);
    const ByteCase cases[] = {
        // (255 × 255) >> 8 = 254.
        {"one layer of full weight", {white}, {255}, ColorRGBA32(254, 254, 254, 254)},
        // (255 × 128) >> 8 + (0 × 127) >> 8 = 127; alpha 127 + (255 × 127) >> 8 = 127 + 126.
        {"white 128 over black 127", {white, black}, {128, 127}, ColorRGBA32(127, 127, 127, 253)},
        // Red (200 × 100) >> 8 + (40 × 155) >> 8, green (10 × 100) >> 8 + (250 × 155) >> 8, and so on.
        {"two channels at once", {ColorRGBA32(200, 10, 40, 250), ColorRGBA32(40, 250, 200, 10)}, {100, 155},
         ColorRGBA32(78 + 24, 3 + 151, 15 + 121, 97 + 6)},
        // 254 + 254 would carry into the next channel; it stops at 255.
        {"weights past 255", {white, white}, {255, 255}, ColorRGBA32(255, 255, 255, 255)},
        // Red alone saturates; the other channels of the same word keep their sums.
        {"one channel past 255", {ColorRGBA32(255, 20, 0, 0), ColorRGBA32(255, 30, 0, 0)}, {200, 200},
         ColorRGBA32(255, 15 + 23, 0, 0)},
    };
    for (const ByteCase& c : cases)
    {
        const ColorRGBA32 got = BlendOne(c.texels, c.weights);
        EXPECT_EQ(c.expected.r, got.r) << c.what;
        EXPECT_EQ(c.expected.g, got.g) << c.what;
        EXPECT_EQ(c.expected.b, got.b) << c.what;
        EXPECT_EQ(c.expected.a, got.a) << c.what;
    }
}

TEST(BasemapBlendTest, LinearModeTakesTheRootOfTheWeightedSquares)
{
    const ColorRGBA32 texels[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 255)};
    const ColorRGBAf linear[2] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 1)};
    BasemapLayerSampler layers[2];
    for (int k = 0; k < 2; ++k)
    {
        layers[k] = MakeBasemapLayerSampler(&texels[k], 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 1);
        layers[k].linearPixels = &linear[k];
    }
    const uint8_t weights[2] = {128, 127};
    const float linearWeights[2] = {128.0f / 255.0f, 127.0f / 255.0f};
    ColorRGBA32 out(0, 0, 0, 0);
    BlendBasemap(&out, 1, weights, linearWeights, 1, layers, 2);
    // trunc(255 × sqrt(128 / 255)) = 180; alpha trunc(255 × sqrt(1)) = 255.
    EXPECT_EQ(180, out.r);
    EXPECT_EQ(180, out.b);
    EXPECT_EQ(255, out.a);

    // Linear weights past 1 stop at 255 too.
    const float heavy[2] = {1.0f, 1.0f};
    const ColorRGBAf bright[2] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1)};
    layers[1].linearPixels = &bright[1];
    BlendBasemap(&out, 1, weights, heavy, 1, layers, 2);
    EXPECT_EQ(255, out.r);
}

TEST(BasemapBlendTest, LayersAreWalkedInFixedPointStepsThatWrap)
{
    // A 2 × 1 layer of red and blue tiled once over 4 pixels: step 2 / 4 texels (32768), first
    // sample at half a step (16384 → texel 0), then 49152 → 0, 81920 → 1, 114688 → 1.
    const ColorRGBA32 row[2] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)};
    BasemapLayerSampler layer = MakeBasemapLayerSampler(row, 2, 1, 1.0f, 1.0f, 0.0f, 0.0f, 4);
    EXPECT_EQ(32768u, layer.stepX);
    EXPECT_EQ(2u * 65536u - 1u, layer.maskX);
    std::vector<uint8_t> weights(16, 255);
    std::vector<ColorRGBA32> out(16);
    BlendBasemap(out.data(), 4, weights.data(), nullptr, 4, &layer, 1);
    const int expectedTexel[4] = {0, 0, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBA32& got = out[size_t(y * 4 + x)];
            EXPECT_EQ(expectedTexel[x] == 0 ? 254 : 0, got.r) << x << ", " << y;
            EXPECT_EQ(expectedTexel[x] == 1 ? 254 : 0, got.b) << x << ", " << y;
        }

    // Tiled twice with an offset of a quarter tile: start 0.25 × 2 texels (32768), step 2 × 2 / 4
    // (65536): 32768 + 32768 = 65536 → texel 1, 131072 wraps to 0 → 0, then 1 and 0 again.
    layer = MakeBasemapLayerSampler(row, 2, 1, 2.0f, 1.0f, 0.25f, 0.0f, 4);
    BlendBasemap(out.data(), 4, weights.data(), nullptr, 4, &layer, 1);
    const int tiledTexel[4] = {1, 0, 1, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(tiledTexel[x] == 0 ? 254 : 0, out[size_t(x)].r) << x;
}

TEST(BasemapBlendTest, NonPowerOfTwoLayersStayInsideTheirPixels)
{
    // A 3 × 5 layer tiled 7 times across 64 pixels: the mask lets the texel index reach 2 at most
    // along x and 4 along z, so every read lands in the 15 pixels (the sanitizers check the reads).
    std::vector<ColorRGBA32> pixels(15, ColorRGBA32(10, 20, 30, 40));
    BasemapLayerSampler layer = MakeBasemapLayerSampler(pixels.data(), 3, 5, 7.0f, 7.0f, 0.3f, 0.6f, 64);
    std::vector<uint8_t> weights(64 * 64, 255);
    std::vector<ColorRGBA32> out(64 * 64);
    BlendBasemap(out.data(), 64, weights.data(), nullptr, 64, &layer, 1);
    for (const ColorRGBA32& pixel : out)
        ASSERT_EQ(ColorRGBA32((10 * 255) >> 8, (20 * 255) >> 8, (30 * 255) >> 8, (40 * 255) >> 8), pixel);
}
}
