/*
 * Drops the stale part of a running weighted sum and adds single terms to it, so that Extend
 * retakes only what changed.
 */
#include "External/FMOD/ReverbBlend.h"

namespace FMOD
{
void ReverbBlend::Changed(size_t index)
{
    if (index >= m_Taken.count)
        return;
    // Restoring the saved sums avoids subtracting, which could leave rounding error; with four
    // taken, Changed(3) keeps three, Changed(1) none.
    if (index + 1 == m_Taken.count && m_BeforeLastValid)
        m_Taken = m_BeforeLast;
    else
        m_Taken = {};
    m_BeforeLastValid = false;
}

void ReverbBlend::Add(Prefix& prefix, float weight, const FMOD_REVERB_PROPERTIES& p)
{
    const double values[kValues] = {double(p.Room), double(p.RoomHF), p.DecayTime, p.DecayHFRatio, double(p.Reflections), p.ReflectionsDelay,
                                    double(p.Reverb), p.ReverbDelay, p.Diffusion, p.Density, p.HFReference, double(p.RoomLF), p.LFReference};
    for (int i = 0; i < kValues; ++i)
        prefix.sums[i] += weight * values[i];
    prefix.total += weight;
}
}
