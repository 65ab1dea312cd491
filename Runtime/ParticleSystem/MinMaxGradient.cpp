/*
 * Picks a particle's colour from a MinMaxGradient. EvaluateMinMaxGradient chooses the source by
 * mode, and its two random modes hand their pair of colours to BlendColors, which mixes them in
 * integer arithmetic.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kGradientStateColor)
{
}

ColorRGBA32 BlendColors(ColorRGBA32 minColor, ColorRGBA32 maxColor, uint32_t k)
{
    // Indexing from r reads all four channels, which relies on r, g, b and a being consecutive
    // bytes.
    const uint8_t* lo = &minColor.r;
    const uint8_t* hi = &maxColor.r;
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
    {
        // The arithmetic shift floors a negative difference too.
        const int32_t step = ((int32_t(hi[i]) - int32_t(lo[i])) * int32_t(k)) >> 8;
        // For k up to 255 the sum stays between the two ends, so the cast cannot wrap.
        out[i] = uint8_t(int32_t(lo[i]) + step);
    }
    return ColorRGBA32(out[0], out[1], out[2], out[3]);
}

ColorRGBA32 EvaluateMinMaxGradient(const MinMaxGradient& gradient, float t, uint32_t k)
{
    switch (gradient.minMaxState)
    {
        case kGradientStateGradient:
            return gradient.maxGradient.Evaluate(t);
        case kGradientStateRandomColors:
            return BlendColors(gradient.minColor, gradient.maxColor, k);
        case kGradientStateRandomGradients:
            return BlendColors(gradient.minGradient.Evaluate(t), gradient.maxGradient.Evaluate(t), k);
        // Any unlisted mode value also gives the plain colour.
        default:
            return gradient.maxColor;
    }
}
