#pragma once

// How many particles a system makes in each simulation step: a continuous rate over the cycle,
// per second of system time or per unit the emitter travels, plus up to four bursts at fixed
// cycle times. Counts only; where particles start is the initial and shape modules' business.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <algorithm>
#include <cstdint>

struct ParticleMainSettings;

// The emission state a system carries from step to step.
struct EmissionAccumulator
{
    float spacing = 0.0f;               // 1 / the continuous amount of the last step (1 below 0.0001)
    float carried = 0.0f;               // the fraction of a particle carried to the next step
};

class EmissionModule : public ParticleModule
{
public:
    static constexpr int kMaxBursts = 4;
    enum Type { kEmissionTypeTime = 0, kEmissionTypeDistance = 1 };

    EmissionModule();                   // enabled, over time at rate 1, no bursts of 30

    // One step from cycle time t0 to t1 (t1 < t0: the cycle wrapped) of length dt. The first
    // draw of random is the rate's blend factor; bursts fire over time only.
    void Emit(EmissionAccumulator& accumulator, uint32_t& totalCount, uint32_t& continuousCount, Rand& random,
              const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration) const;
    // The summed counts of the bursts timed in [from, to), one draw per burst with differing bounds.
    uint32_t AccumulateBursts(Rand& random, float from, float to) const;

    Rand& GetRandom()                   { return m_Random; }
    void  ResetSeed(const ParticleMainSettings& settings);   // the system's seed, or the next automatic one
    void  CheckConsistency();           // rate at least 0, bursts not before 0 and max not below min

    int   GetType() const               { return m_Type; }
    void  SetType(int type)             { m_Type = type; }
    MinMaxCurve& GetRate()              { return m_Rate; }
    const MinMaxCurve& GetRate() const  { return m_Rate; }
    // the slots in use; a stored count above four reads as four
    int   GetBurstCount() const         { return std::min<int>(m_BurstCount, kMaxBursts); }
    float GetBurstTime(int i) const     { return m_Time[i]; }
    uint16_t GetBurstMinCount(int i) const { return m_Count[i]; }
    uint16_t GetBurstMaxCount(int i) const { return m_CountMax[i]; }
    // Slot i (below four) fires between minCount and maxCount particles at the cycle time.
    void  SetBurst(int i, float time, uint16_t minCount, uint16_t maxCount)
    {
        m_Time[i] = time;
        m_Count[i] = minCount;
        m_CountMax[i] = maxCount;
    }
    void  SetBurstCount(int count)      { m_BurstCount = uint8_t(std::clamp(count, 0, kMaxBursts)); }

    static const char* GetTypeString() { return "EmissionModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // version 2; "m_Type", "rate", the four slots, "m_BurstCount"

private:
    int32_t     m_Type;
    MinMaxCurve m_Rate;
    float       m_Time[kMaxBursts];
    uint16_t    m_Count[kMaxBursts];
    uint16_t    m_CountMax[kMaxBursts];
    uint8_t     m_BurstCount;
    Rand        m_Random;
};

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kCountNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kCountMaxNames[kMaxBursts] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
    transfer.SetVersion(2);
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Rate, "rate");
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(m_Count[i], kCountNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(m_CountMax[i], kCountMaxNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(m_Time[i], kTimeNames[i]);
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    if (transfer.IsOldVersion(1))
        std::copy(m_Count, m_Count + kMaxBursts, m_CountMax);
}
