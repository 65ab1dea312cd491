/*
 * Multiplies gradient tints into a caller's colour array and only reads the particles. Both Apply
 * methods give ApplyTint a functor that turns a particle index into a gradient time, from age or
 * from speed, and ApplyTint picks its loop by the gradient's state. The one-particle path runs
 * through TintOne and has to use the same random offset as Apply, or it would blend differently
 * from the drawn colour. Tints build up in the array, so applying a module twice tints twice.
 */
#include "Runtime/ParticleSystem/Modules/ColorModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <algorithm>

namespace
{
uint32_t RandomByteOf(uint32_t seed, ParticleRandomOffset offset)
{
    // A new generator per call makes the byte depend on seed and offset alone, so a particle keeps
    // its blend from frame to frame with nothing stored.
    Rand random(seed + uint32_t(offset));
    return Rand::GetByteFromInt(random.Get());
}
}

ColorRGBA32 MultiplyParticleColor(ColorRGBA32 tint, ColorRGBA32 color)
{
    // The largest product, 256 x 255 >> 8, is 255, so a channel cannot overflow its byte.
    return ColorRGBA32(uint8_t(((tint.r + 1u) * color.r) >> 8), uint8_t(((tint.g + 1u) * color.g) >> 8),
                       uint8_t(((tint.b + 1u) * color.b) >> 8), uint8_t(((tint.a + 1u) * color.a) >> 8));
}

ColorRGBA32 GradientTintModule::TintOne(ColorRGBA32 color, float t, uint32_t seed, ParticleRandomOffset offset) const
{
    return MultiplyParticleColor(EvaluateMinMaxGradient(m_Gradient, t, RandomByteOf(seed, offset)), color);
}

ColorRGBA32 ColorBySpeedModule::EvaluateForParticle(ColorRGBA32 color, float speed, uint32_t seed) const
{
    return TintOne(color, SpeedToCurveTime(speed, CalculateSpeedRemap(m_Range)), seed, kParticleRandomOffsetColorBySpeed);
}

template<class TimeOf>
void GradientTintModule::ApplyTint(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to,
                                   ParticleRandomOffset offset, TimeOf timeOf) const
{
    switch (m_Gradient.minMaxState)
    {
        case kGradientStateGradient:
        {
            // Built once per call, outside the particle loop; this state needs no random byte.
            OptimizedGradient maxGradient;
            maxGradient.Init(m_Gradient.maxGradient);
            for (size_t i = from; i < to; ++i)
                colors[i] = MultiplyParticleColor(maxGradient.Evaluate(timeOf(i)), colors[i]);
            break;
        }
        case kGradientStateRandomGradients:
        {
            OptimizedGradient gradients[2];
            gradients[0].Init(m_Gradient.maxGradient);
            gradients[1].Init(m_Gradient.minGradient);
            for (size_t i = from; i < to; ++i)
            {
                // One time serves both gradients, so the blend mixes colours of the same moment.
                const float t = timeOf(i);
                const ColorRGBA32 tint = BlendColors(gradients[1].Evaluate(t), gradients[0].Evaluate(t), RandomByteOf(particles.randomSeed[i], offset));
                colors[i] = MultiplyParticleColor(tint, colors[i]);
            }
            break;
        }
        default:
            for (size_t i = from; i < to; ++i)
            {
                const ColorRGBA32 tint = EvaluateMinMaxGradient(m_Gradient, timeOf(i), RandomByteOf(particles.randomSeed[i], offset));
                colors[i] = MultiplyParticleColor(tint, colors[i]);
            }
            break;
    }
}

void ColorModule::Apply(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    ApplyTint(particles, colors, from, to, kParticleRandomOffsetColor, AgeCurveTime{particles});
}

void ColorBySpeedModule::Apply(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    ApplyTint(particles, colors, from, to, kParticleRandomOffsetColorBySpeed, SpeedCurveTime(particles, m_Range));
}

void ColorBySpeedModule::CheckConsistency()
{
    // Only the lower end moves: (2, 1) becomes (0.999, 1).
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
