/*
 * Turns a rate curve and timed bursts into whole particle counts for one step. Emit works out the
 * continuous amount, adds the fraction left in the caller's accumulator and stores the new
 * fraction there, so slow rates add up over steps. Over time it then adds what AccumulateBursts
 * finds in the same interval. The draws advance the caller's generator; the module itself stays
 * unchanged.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <cmath>

namespace
{
const float kMaxStepAmount = 4294967040.0f;     // the largest float below 2^32
}

EmissionModule::EmissionModule()
    : ParticleModule(true), m_Type(kEmissionTypeTime), m_Time(), m_BurstCount(0), m_Random(0)
{
    std::fill(m_Count, m_Count + kMaxBursts, uint16_t(30));
    std::fill(m_CountMax, m_CountMax + kMaxBursts, uint16_t(30));
    m_Rate.BuildPolynomialForms();
}

void EmissionModule::Emit(EmissionAccumulator& accumulator, uint32_t& totalCount, uint32_t& continuousCount, Rand& random,
                          const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration) const
{
    const float r = random.GetFloat();
    const auto rateAt = [&](float t) { return std::max(EvaluateMinMaxCurveAt(m_Rate, t, r), 0.0f); };
    float amount;
    if (m_Type == kEmissionTypeDistance)
    {
        amount = rateAt(t1 / duration) * dt * Magnitude(emitterVelocity);
    }
    else
    {
        t0 = std::max(t0, 0.0f);
        t1 = std::max(t1, 0.0f);
        // A wrapped step joins the tail of the old cycle, at the curve's end value, to the start
        // of the new one: 4.99 to 0.01 in a cycle of 5 gives about 0.01 s each.
        if (t0 > t1)
            amount = rateAt(t1 / duration) * t1 + rateAt(1.0f) * (duration - t0);
        else
            amount = rateAt(t1 / duration) * (t1 - t0);
    }
    // A rate of stored data that is not a number emits nothing, one too large for a count emits
    // the most a count holds (the particle limit bounds what is made).
    if (!(amount > 0.0f))
        amount = 0.0f;
    amount = std::min(amount, kMaxStepAmount);
    accumulator.spacing = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // Casting a float of 2^32 or more to uint32_t is undefined, so the sum is capped too.
    const float sum = std::min(accumulator.carried + amount, kMaxStepAmount);
    const uint32_t count = uint32_t(sum);
    accumulator.carried = sum - float(count);
    continuousCount = count;
    totalCount = count;
    if (m_Type == kEmissionTypeDistance)
        return;
    // The extra 0.0001 lets a burst timed exactly at the duration fire, which the half-open
    // interval would leave out.
    if (t0 > t1)
        totalCount += AccumulateBursts(random, 0.0f, t1) + AccumulateBursts(random, t0, duration + 0.0001f);
    else
        totalCount += AccumulateBursts(random, t0, t1);
}

uint32_t EmissionModule::AccumulateBursts(Rand& random, float from, float to) const
{
    uint32_t total = 0;
    const int bursts = GetBurstCount();
    for (int i = 0; i < bursts; ++i)
        if (m_Time[i] >= from && m_Time[i] < to)
            total += uint32_t(RandomIntInRange(random, m_Count[i], m_CountMax[i]));
    return total;
}

void EmissionModule::ResetSeed(const ParticleMainSettings& settings)
{
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : GetNextAutoRandomSeed());
}

void EmissionModule::CheckConsistency()
{
    // Stored first, so the loop below stays within the four slots.
    m_BurstCount = uint8_t(GetBurstCount());
    m_Rate.scalar = std::max(m_Rate.scalar, 0.0f);
    m_Rate.BuildPolynomialForms();
    for (int i = 0; i < m_BurstCount; ++i)
    {
        m_Time[i] = std::max(m_Time[i], 0.0f);
        m_CountMax[i] = std::max(m_CountMax[i], m_Count[i]);
    }
}
