#include "Runtime/Geometry/RadixSort.h"

#include <cstring>
#include <numeric>

RadixSorter& RadixSorter::Sort(const int32_t* keys, uint32_t count)
{
    if (count != m_Ranks.size())
    {
        m_Ranks.resize_uninitialized(count);
        m_Scratch.resize_uninitialized(count);
        std::iota(m_Ranks.begin(), m_Ranks.end(), 0u);
    }
    if (count == 0)
        return *this;

    // Byte counts of all four passes in one walk.
    std::memset(m_Counters, 0, sizeof(m_Counters));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = uint32_t(keys[i]);
        for (int pass = 0; pass < 4; ++pass)
            ++m_Counters[pass][(key >> (pass * 8)) & 0xFF];
    }

    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t* counter = m_Counters[pass];
        const int shift = pass * 8;
        // A pass in which every key has the same byte leaves the order as it is.
        if (counter[(uint32_t(keys[0]) >> shift) & 0xFF] == count)
            continue;
        if (pass < 3)
        {
            m_Offsets[0] = 0;
            for (int b = 1; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counter[b - 1];
        }
        else
        {
            // The top byte carries the sign: 0x80..0xFF (negative keys) come before 0x00..0x7F.
            m_Offsets[128] = 0;
            for (int b = 129; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counter[b - 1];
            m_Offsets[0] = m_Offsets[255] + counter[255];
            for (int b = 1; b < 128; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counter[b - 1];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            m_Scratch[m_Offsets[(uint32_t(keys[index]) >> shift) & 0xFF]++] = index;
        }
        m_Ranks.swap(m_Scratch);
    }
    return *this;
}
