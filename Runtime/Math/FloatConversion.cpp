#include "Runtime/Math/FloatConversion.h"

#include <cmath>
#include <cstring>

namespace
{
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

// Indexed by the 8-bit biased exponent of a float.
struct HalfTables
{
    uint16_t base[256];
    uint8_t shift[256];

    HalfTables()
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

// Built on first use; the thread-safe static initialisation replaces an unlocked flag, so two
// threads converting their first value never race on the tables.
const HalfTables& GetHalfTables()
{
    static const HalfTables tables;
    return tables;
}
}

int NormalizedToByte(float v)
{
    if (!(v >= 0.0f))   // below 0, and NaN: its byte is 0, without converting a NaN to an integer
        v = 0.0f;
    else if (v > 1.0f)
        v = 1.0f;
    float scaled = v * 255.0f;
    scaled = scaled + 0.5f;
    return int(scaled);
}

float GammaToLinearSpace(float v)
{
    const double d = v;
    if (v <= 0.04045f)
        return float(d / double(12.92f));
    if (v < 1.0f)
        return float(std::pow((d + double(0.055f)) / double(1.055f), double(2.4f)));
    if (v == 1.0f)
        return 1.0f;
    return float(std::pow(d, double(2.2f)));
}

float LinearToGammaSpace(float v)
{
    const double d = v;
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return float(d * double(12.92f));
    if (v < 1.0f)
        return float(double(1.055f) * std::pow(d, double(0.41666666f)) - double(0.055f));
    if (v == 1.0f)
        return 1.0f;
    return float(std::pow(d, double(0.45454547f)));
}

void HalfToFloat(uint16_t h, float& out)
{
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

bool IsNaN(float v)
{
    const uint32_t bits = FloatBits(v);
    return (bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0;
}

float DeltaAngleRad(float current, float target)
{
    const float kTwoPi = 6.2831855f;
    float d = target - current;
    d = d - std::floor(d / kTwoPi) * kTwoPi;
    if (d > 3.1415927f)
        d -= kTwoPi;
    return d;
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    uint32_t x = v - 1;
    x |= x >> 16;
    x |= x >> 8;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x + 1;
}

uint32_t ScaleColorChannel(uint32_t pixel, uint32_t factor, uint32_t mask, uint32_t shift)
{
    // 64-bit product: a wide mask never wraps before the clamp
    const uint64_t scaled = uint64_t((pixel & mask) >> shift) * factor / 510;
    return uint32_t(scaled < 255 ? scaled : 255) << shift;
}

void FloatToHalfConverter::InitializeTables()
{
    GetHalfTables();
}

uint16_t FloatToHalfConverter::Convert(float f)
{
    const HalfTables& tables = GetHalfTables();
    const uint32_t bits = FloatBits(f);
    const uint32_t b = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x007FFFFF;
    uint16_t half = uint16_t(((bits >> 16) & 0x8000) | tables.base[b] | (mantissa >> tables.shift[b]));
    // A NaN whose payload lies only in the bits the half drops keeps one payload bit: it stays a NaN.
    if (b == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 1;
    return half;
}
