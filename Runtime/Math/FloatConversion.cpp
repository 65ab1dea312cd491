/*
 * Implements the scalar conversions that are not inline; each result depends on the arguments
 * alone. The gamma curves widen their float constants to double, compute there and round to float
 * once, so changing a constant to a double literal can change results.
 */
#include "Runtime/Math/FloatConversion.h"

#include <cmath>
#include <cstring>

using float_conversion_detail::FloatBits;

int NormalizedToByte(float v)
{
    if (!(v >= 0.0f))   // below 0, and NaN: its byte is 0, without converting a NaN to an integer
        v = 0.0f;
    else if (v > 1.0f)
        v = 1.0f;
    float scaled = v * 255.0f;
    // The conversion to int truncates, so adding a half rounds: 0.5 becomes 127.5, then 128.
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

bool IsNaN(float v)
{
    const uint32_t bits = FloatBits(v);
    return (bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0;
}

float DeltaAngleRad(float current, float target)
{
    const float kTwoPi = 6.2831855f;
    float d = target - current;
    // floor rounds down for negative differences too, which brings d into one positive turn: -pi /
    // 2 becomes 3 pi / 2.
    d = d - std::floor(d / kTwoPi) * kTwoPi;
    if (d > 3.1415927f)
        d -= kTwoPi;
    return d;
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    // Subtracting first lets a power of two return itself; 0 wraps to all ones and back to 0.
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
