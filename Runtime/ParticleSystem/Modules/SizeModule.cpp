/*
 * Multiplies sizes in place by a curve factor, read at a particle's age or at its speed mapped
 * through a range. Each Update gives Scale a functor for the curve time, while GetSize takes one
 * particle through ScaleOne; both ways use the same random offset, so a seed draws the same value
 * in either.
 */
#include "Runtime/ParticleSystem/Modules/SizeModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <algorithm>

template<class TimeOf>
void SizeCurveModule::Scale(const ParticleArrays& particles, float* sizes, size_t from, size_t to, ParticleRandomOffset offset,
                            TimeOf timeOf) const
{
    // A constant needs neither time nor random value, so it is clamped once for the whole range.
    if (m_Curve.minMaxState == kCurveStateConstant)
    {
        const float factor = std::max(m_Curve.scalar, 0.0f);
        for (size_t i = from; i < to; ++i)
            sizes[i] *= factor;
        return;
    }
    WithCurveEvaluator(m_Curve, [&](const auto& evaluate) {
        for (size_t i = from; i < to; ++i)
        {
            const float factor = EvaluateWithRandom(evaluate, timeOf(i), [&] { return GetParticleRandomValue(particles.randomSeed[i], offset); });
            // A factor that is not a number also fails this comparison and gives 0.
            sizes[i] = factor > 0.0f ? sizes[i] * factor : 0.0f;
        }
    });
}

float SizeCurveModule::ScaleOne(float size, float t, uint32_t seed, ParticleRandomOffset offset) const
{
    const float factor = EvaluateMinMaxCurveAt(m_Curve, t, GetParticleRandomValue(seed, offset));
    return factor > 0.0f ? size * factor : 0.0f;
}

float SizeBySpeedModule::GetSize(float size, float speed, uint32_t seed) const
{
    return ScaleOne(size, SpeedToCurveTime(speed, CalculateSpeedRemap(m_Range)), seed, kParticleRandomOffsetSizeBySpeed);
}

void SizeModule::Update(const ParticleArrays& particles, float* sizes, size_t from, size_t to) const
{
    Scale(particles, sizes, from, to, kParticleRandomOffsetSize, AgeCurveTime{particles});
}

void SizeBySpeedModule::Update(const ParticleArrays& particles, float* sizes, size_t from, size_t to) const
{
    Scale(particles, sizes, from, to, kParticleRandomOffsetSizeBySpeed, SpeedCurveTime(particles, m_Range));
}

void SizeBySpeedModule::CheckConsistency()
{
    // Only x moves: (2, 1) becomes (0.999, 1).
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}
