#include "Runtime/Math/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
uint32_t NoiseBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct NoiseCase
{
    float x, y;
    uint32_t expected;   // the float's bits, from a separate single-precision model of the noise
};

const NoiseCase kNoiseCases[] = {
    {0.0f, 0.0f, 0x00000000u},       // lattice points give 0
    {3.0f, 7.0f, 0x80000000u},       // (a negative zero there)
    {0.5f, 0.5f, 0xBE800000u},       // -0.25
    {0.25f, 0.75f, 0xBD9F0000u},
    {3.3f, 2.1f, 0x3EB22B44u},
    {-3.3f, 2.1f, 0x3EB22B44u},      // mirrored about both axes
    {3.3f, -2.1f, 0x3EB22B44u},
    {0.5f, 1.5f, 0x3E800000u},
    {256.5f, 1.5f, 0x3E800000u},     // the lattice repeats every 256 units
    {12.34f, 56.78f, 0xBED219B7u},
    {1000.1f, 0.9f, 0x3DE6FBE8u},
};

TEST(PerlinNoise, GivesTheNoiseOfTheTableBitForBit)
{
    for (const NoiseCase& c : kNoiseCases)
        EXPECT_EQ(c.expected, NoiseBits(PerlinNoise2D(c.x, c.y))) << c.x << ", " << c.y;
}

TEST(PerlinNoise, CoordinatesBeyondAnIntAndNotNumbersStayDefined)
{
    // Every float from 2^31 up is a whole multiple of 256: the first cell, at its corner.
    EXPECT_EQ(NoiseBits(PerlinNoise2D(0.0f, 0.3f)), NoiseBits(PerlinNoise2D(1099511627776.0f, 0.3f)));
    EXPECT_EQ(NoiseBits(PerlinNoise2D(0.3f, 0.0f)), NoiseBits(PerlinNoise2D(0.3f, -3.0e38f)));
    EXPECT_EQ(0.0f, PerlinNoise2D(std::numeric_limits<float>::quiet_NaN(), 0.5f));
    EXPECT_EQ(0.0f, PerlinNoise2D(0.5f, std::numeric_limits<float>::infinity()));
}

TEST(PerlinNoise, LatticePointsMirrorsAndTheWrapHoldEverywhere)
{
    for (int x = -300; x <= 300; x += 37)
        for (int y = -5; y <= 260; y += 53)
            EXPECT_EQ(0.0f, PerlinNoise2D(float(x), float(y))) << x << ", " << y;
    for (float y : {0.0f, 0.3f, 1.7f, 99.25f, 255.9f})
    {
        const float value = PerlinNoise2D(0.5f, y);
        EXPECT_EQ(NoiseBits(value), NoiseBits(PerlinNoise2D(256.5f, y))) << y;
        EXPECT_EQ(NoiseBits(value), NoiseBits(PerlinNoise2D(-0.5f, y))) << y;
        EXPECT_EQ(NoiseBits(value), NoiseBits(PerlinNoise2D(0.5f, -y))) << y;
    }
}
}
