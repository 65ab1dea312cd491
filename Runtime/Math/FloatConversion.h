#pragma once

#include <cstdint>
#include <cstring>

// Scalar conversions between float, byte and half-float representations, gamma curves and angle
// and power-of-two helpers. Pure value code.

// colour channel to byte: clamp to 0..1, scale by 255, round half up; NaN gives 0
int NormalizedToByte(float v);
// sRGB decoding curve below 1, a pure 2.2 power above (HDR values survive a round trip)
float GammaToLinearSpace(float v);
// sRGB encoding curve below 1, a pure 1/2.2 power above
float LinearToGammaSpace(float v);
// exact widening of an IEEE binary16 value
inline void HalfToFloat(uint16_t half, float& out);
// true when the exponent bits are all ones and the mantissa is not zero (infinities are not NaN)
bool IsNaN(float v);
// signed shortest difference target - current in (-pi, pi]
float DeltaAngleRad(float current, float target);
// smallest power of two not below v; 0 gives 0 and values above 2^31 give 0
uint32_t NextPowerOfTwo(uint32_t v);
// min(((pixel & mask) >> shift) * factor / 510, 255) << shift; factor 2 * alpha premultiplies
uint32_t ScaleColorChannel(uint32_t pixel, uint32_t factor, uint32_t mask, uint32_t shift);

// Float to half by table lookup; the mantissa is truncated, never rounded.
class FloatToHalfConverter
{
public:
    // the tables are constants, built by the compiler; kept for callers that prepare them first
    static void InitializeTables() {}
    // the half of f
    static uint16_t Convert(float f);
};

namespace float_conversion_detail
{
// Indexed by the 8-bit biased exponent of a float: the half's exponent bits (or the implicit
// one of a subnormal result) and how far the mantissa moves.
struct HalfTables
{
    uint16_t base[256];
    uint8_t shift[256];

    constexpr HalfTables() : base(), shift()
    {
        for (int b = 0; b < 256; ++b)
        {
            const int e = b - 127;
            if (e < -24)
            {
                base[b] = 0;
                shift[b] = 24;
            }
            else if (e <= -15)
            {
                base[b] = uint16_t(0x0400 >> (-14 - e));
                shift[b] = uint8_t(-e - 1);
            }
            else if (e <= 15)
            {
                base[b] = uint16_t((e + 15) << 10);
                shift[b] = 13;
            }
            else if (e < 128)
            {
                base[b] = 0x7C00;
                shift[b] = 24;
            }
            else
            {
                base[b] = 0x7C00;
                shift[b] = 13;
            }
        }
    }
};

inline constexpr HalfTables kHalfTables{};

inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
}

inline uint16_t FloatToHalfConverter::Convert(float f)
{
    using namespace float_conversion_detail;
    const uint32_t bits = FloatBits(f);
    const uint32_t b = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x007FFFFF;
    uint16_t half = uint16_t(((bits >> 16) & 0x8000) | kHalfTables.base[b] | (mantissa >> kHalfTables.shift[b]));
    // A NaN whose payload lies only in the bits the half drops keeps one payload bit: it stays a NaN.
    if (b == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 1;
    return half;
}

inline void HalfToFloat(uint16_t h, float& out)
{
    using namespace float_conversion_detail;
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const uint32_t magnitude = h & 0x7FFF;
    if (magnitude == 0)
    {
        out = BitsToFloat(sign);
        return;
    }
    const uint32_t exponent = h & 0x7C00;
    if (exponent == 0)
    {
        // subnormal: give the mantissa the exponent of 2^-14 and take the implicit one away again
        const float f = BitsToFloat((magnitude << 13) + 0x38800000) - 6.103515625e-05f;
        out = BitsToFloat(FloatBits(f) | sign);
    }
    else if (exponent == 0x7C00)
        out = BitsToFloat(((magnitude << 13) + 0x70000000) | sign);
    else
        out = BitsToFloat(((magnitude << 13) + 0x38000000) | sign);
}
