#pragma once

#include "External/FMOD/FMODTypes.h"

#include <cstddef>

namespace FMOD
{
// The running blend of a list of weighted reverbs, taken in list order: the weights' sum and each
// property's weighted sum. A prefix already taken is kept while nothing in it changes, so a
// reverb appended (and set up, as the last one) costs one term, not the whole list; the sums are
// the same to the last bit as those taken over the whole list at once.
class ReverbBlend
{
public:
    static constexpr int kValues = 13;   // Room, RoomHF, DecayTime, DecayHFRatio, Reflections, ReflectionsDelay, Reverb,
                                         // ReverbDelay, Diffusion, Density, HFReference, RoomLF, LFReference

    // The entry at index changed, or left the list: a later Extend takes it, and what follows, anew.
    void Changed(size_t index);
    void Reset()                                { m_Taken = {}; m_BeforeLastValid = false; }
    // Entries that added nothing left the list: the ones taken are now the first count.
    void Renumber(size_t count)                 { m_Taken.count = count; m_BeforeLastValid = false; }
    // Takes the entries from the first not yet taken to count - 1; weightOf(i) and propertiesOf(i)
    // give entry i (a weight of 0 or less adds nothing).
    template<class Weight, class Properties> void Extend(size_t count, Weight weightOf, Properties propertiesOf);

    size_t TakenCount() const                   { return m_Taken.count; }
    float Total() const                         { return m_Taken.total; }
    double Sum(int value) const                 { return m_Taken.sums[value]; }

private:
    struct Prefix
    {
        size_t count = 0;
        float total = 0.0f;
        double sums[kValues] = {};
    };
    static void Add(Prefix& prefix, float weight, const FMOD_REVERB_PROPERTIES& p);

    Prefix m_Taken;
    Prefix m_BeforeLast;                        // m_Taken without its last entry, when valid
    bool m_BeforeLastValid = false;
};

template<class Weight, class Properties>
void ReverbBlend::Extend(size_t count, Weight weightOf, Properties propertiesOf)
{
    for (size_t i = m_Taken.count; i < count; ++i)
    {
        m_BeforeLast = m_Taken;
        m_BeforeLastValid = true;
        const float weight = weightOf(i);
        if (weight > 0.0f)
            Add(m_Taken, weight, propertiesOf(i));
        m_Taken.count = i + 1;
    }
}
}
