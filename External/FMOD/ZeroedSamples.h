#pragma once

#include <cstddef>

namespace FMOD
{
// A unit's block of samples that starts at zero without being written: a large block is pages
// mapped from the system, which cost nothing until a sample on them is first written; a small one
// comes zeroed from the C heap. Delay lines take theirs from it, so that making a unit does not
// touch lines it may never play through.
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

    float* Data() const                         { return m_Data; }
    size_t Size() const                         { return m_Count; }

private:
    void Free();

    float* m_Data = nullptr;
    size_t m_Count = 0;
    size_t m_MappedBytes = 0;                   // 0: from the C heap
};
}
