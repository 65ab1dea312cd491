/*
 * Computes the noise value by hashing the four corners of the lattice cell around a point into
 * gradients and blending their contributions. The coordinates are made non-negative, split into
 * whole cell and fraction, and the cell is reduced modulo 256 before it indexes the permutation.
 * The fractions serve twice, as offsets from the corners and, after fading, as blend weights.
 * Nothing is stored between calls.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
// The permutation of improved noise; an index past it wraps, as a table of it twice over would.
constexpr int kPermutationHalf[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142, 8,   99,  37,  240,
    21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,
    237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111,
    229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,
    209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217,
    226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,
    223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,
    108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int NoisePermutation(int index)
{
    // Indices reach 511 here, since a looked-up value and a cell number, each up to 255, are added
    // plus 1. The mask also joins cell 255 to cell 0.
    return kPermutationHalf[index & 255];
}

inline float NoiseFade(float t)
{
    // The curve runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells
    // join smoothly. At 0.5 it gives 4 * 0.125 = 0.5.
    return ((6.0f * t - 15.0f) * t + 10.0f) * t * t * t;
}

inline float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The gradient of improved noise in three dimensions with the third coordinate 0.
inline float NoiseGradient(int hash, float a, float b)
{
    // The low four bits pick the gradient: bit 0 negates the first term and bit 1 the second. Hash
    // 1 gives -a + b; hash 13 gives -b, its second term being the zero third coordinate.
    const int h = hash & 15;
    const float first = h < 8 ? a : b;
    const float second = h < 4 ? b : (h == 12 || h == 14 ? a : 0.0f);
    return ((h & 1) == 0 ? first : -first) + ((h & 2) == 0 ? second : -second);
}
}

float PerlinNoise2D(float x, float y)
{
    // A coordinate that is not a number has no cell; one too large for an int still has one,
    // taken from the whole part modulo 256 (exact in float).
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    x = std::fabs(x);
    y = std::fabs(y);
    const float wholeX = std::floor(x);
    const float wholeY = std::floor(y);
    const float fx = x - wholeX;
    const float fy = y - wholeY;
    // The remainder is taken before the cast because converting a float outside the range of int
    // is undefined. For 1000.1 the cell is 1000 - 3 * 256 = 232.
    const int cellX = static_cast<int>(std::fmod(wholeX, 256.0f));
    const int cellY = static_cast<int>(std::fmod(wholeY, 256.0f));
    const float u = NoiseFade(std::min(fx, 1.0f));
    const float v = NoiseFade(std::min(fy, 1.0f));
    const int a = NoisePermutation(cellX) + cellY;
    const int b = NoisePermutation(cellX + 1) + cellY;
    // The outer lookup is the hash step for the third coordinate, whose cell is 0.
    const float g00 = NoiseGradient(NoisePermutation(NoisePermutation(a)), fx, fy);
    const float g10 = NoiseGradient(NoisePermutation(NoisePermutation(b)), fx - 1.0f, fy);
    const float g01 = NoiseGradient(NoisePermutation(NoisePermutation(a + 1)), fx, fy - 1.0f);
    const float g11 = NoiseGradient(NoisePermutation(NoisePermutation(b + 1)), fx - 1.0f, fy - 1.0f);
    // At a lattice point both weights and both offsets are 0, so only the first corner counts and
    // its contribution is zero.
    return NoiseLerp(v, NoiseLerp(u, g00, g10), NoiseLerp(u, g01, g11));
}
