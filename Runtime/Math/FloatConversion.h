#pragma once

#include <cstdint>

// Scalar conversions between float, byte and half-float representations, gamma curves and angle
// and power-of-two helpers. Pure value code.

// colour channel to byte: clamp to 0..1, scale by 255, round half up; NaN gives 0
int NormalizedToByte(float v);
// sRGB decoding curve below 1, a pure 2.2 power above (HDR values survive a round trip)
float GammaToLinearSpace(float v);
// sRGB encoding curve below 1, a pure 1/2.2 power above
float LinearToGammaSpace(float v);
// exact widening of an IEEE binary16 value
void HalfToFloat(uint16_t half, float& out);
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
    // builds the base and shift tables once; later calls find them built
    static void InitializeTables();
    // the half of f; builds the tables first when needed
    static uint16_t Convert(float f);
};
