#pragma once

#include "External/FMOD/SampleMemory.h"

#include <cstddef>

namespace FMOD
{
// A unit's block of samples that starts at zero without being written through: the block is the
// kit's normal memory (the owner's, through the memory callbacks), and of a large one only the
// partial pages at its ends are written; its whole pages are handed back to the system, which
// gives them again as zero pages at their first write. Delay lines take theirs from it, so that
// making a unit does not touch lines it may never play through.
class ZeroedSamples
{
public:
    ZeroedSamples() = default;
    ~ZeroedSamples()                            { Free(); }
    ZeroedSamples(const ZeroedSamples&) = delete;
    ZeroedSamples& operator=(const ZeroedSamples&) = delete;

    // A new block of count zeroed samples (none for 0) in place of the old; false, keeping the
    // old, when it cannot be had.
    bool Assign(size_t count);
    void Zero();                                // every sample back to 0

    float* Data() const                         { return static_cast<float*>(m_Block.data); }
    size_t Size() const                         { return m_Count; }

private:
    void Free();

    KitBlock m_Block;
    size_t m_Count = 0;
};
}
