/*
 * Turns each particle's normalised age into a position on the tile sheet. CheckConsistency brings
 * stored settings into range and rebuilds the curve's fast forms. The setters store values
 * unchecked, so Update clamps rows again for itself.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <cmath>

UVModule::UVModule()
    : ParticleModule(false), m_TilesX(1), m_TilesY(1), m_AnimationType(kWholeSheet), m_RowIndex(0), m_Cycles(1.0f), m_RandomRow(true)
{
}

void UVModule::CheckConsistency()
{
    m_AnimationType = std::clamp(m_AnimationType, 0, 1);
    m_TilesX = std::max(m_TilesX, 1);
    m_TilesY = std::max(m_TilesY, 1);
    m_Cycles = std::max(std::trunc(m_Cycles), 1.0f);
    // Needs m_TilesY already raised to at least 1, or the upper bound would fall below 0.
    m_RowIndex = std::clamp(m_RowIndex, 0, m_TilesY - 1);
    m_FrameOverTime.scalar = std::clamp(m_FrameOverTime.scalar, 0.0f, 1.0f);
    m_FrameOverTime.BuildPolynomialForms();
}

void UVModule::Update(const ParticleArrays& particles, float* frames, size_t from, size_t to) const
{
    // With an unknown type the frames are left unwritten.
    if (m_AnimationType != kWholeSheet && m_AnimationType != kSingleRow)
        return;
    const float rowHeight = 1.0f / float(GetTilesY());
    const float tilesY = float(GetTilesY());
    const float cycles = m_Cycles;
    const bool singleRow = m_AnimationType == kSingleRow;
    // A row index a script stored outside the rows, or a random value of exactly 1, still reads a
    // row of the sheet.
    const float lastRow = tilesY - 1.0f;
    const float fixedRowStart = float(std::clamp(m_RowIndex, 0, GetTilesY() - 1)) * rowHeight;
    WithCurveEvaluator(m_FrameOverTime, [&](const auto& evaluate) {
        for (size_t i = from; i < to; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float position =
                cycles * EvaluateWithRandom(evaluate, particles.lifetimePercent[i] * 0.01f, [&] { return GetParticleRandomValue(seed, kParticleRandomOffsetUVFrame); });
            // Keeping the fraction restarts the sheet each cycle: 3 cycles at curve value 0.5 give
            // 1.5, so 0.5. A curve value of 1 wraps to 0, the first tile.
            const float f = position - std::floor(position);
            if (!singleRow)
            {
                frames[i] = f;
                continue;
            }
            // The row depends on the seed, not on age, so it holds while the particle ages.
            const float start =
                m_RandomRow ? std::min(std::floor(GetParticleRandomValue(seed, kParticleRandomOffsetUVRow) * tilesY), lastRow) * rowHeight : fixedRowStart;
            // With 4 rows, row 2 starts at 0.5, and f of 0.5 adds 0.125.
            frames[i] = start + f * rowHeight;
        }
    });
}
