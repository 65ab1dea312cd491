/*
 * Hands out item ranges to competing threads without a lock. Reset stores no list of ranges, only
 * the few numbers that describe each part; Claim draws a ticket from a part's atomic counter and
 * computes the item bounds from it. The home part merely decides where the search starts, so
 * threads sharing a home still get different ranges.
 */
#include "Runtime/Jobs/HomeRanges.h"

#include "Runtime/Threads/Thread.h"

namespace
{
// Numbers of threads other than the main thread, in the order they first ask for a home part.
unsigned gNextThreadNumber = 1;
// Zero means no number yet, which is why the shared counter starts at 1.
thread_local unsigned tThreadNumber = 0;
}

void HomeRanges::Reset(size_t itemCount, size_t rangeSize, unsigned parts, size_t chunkSize)
{
    m_PartCount = parts == 0 ? 1 : parts > kMaxParts ? kMaxParts : parts;
    m_ItemCount = itemCount;
    m_RangeSize = rangeSize == 0 ? 1 : rangeSize;
    const size_t ranges = (itemCount + m_RangeSize - 1) / m_RangeSize;
    m_ChunkRanges = chunkSize / m_RangeSize;
    m_WholeChunks = m_ChunkRanges != 0 ? itemCount / (m_ChunkRanges * m_RangeSize) : 0;
    const size_t lastRanges = ranges - m_WholeChunks * m_ChunkRanges;
    for (unsigned p = 0; p < m_PartCount; ++p)
    {
        Part& part = m_Parts[p];
        part.offset = m_ChunkRanges * p / m_PartCount;
        part.share = m_ChunkRanges * (p + 1) / m_PartCount - part.offset;
        part.wholeCount = m_WholeChunks * part.share;
        part.lastOffset = lastRanges * p / m_PartCount;
        part.next = 0;
        // For 40 items in ranges of 4, chunks of 16 and two parts, part 1 gets two ranges in each
        // of 2 whole chunks and one of the last chunk's two, so end is 4 + 2 - 1 = 5.
        part.end = part.wholeCount + lastRanges * (p + 1) / m_PartCount - part.lastOffset;
    }
}

bool HomeRanges::Claim(unsigned home, size_t& first, size_t& last)
{
    for (unsigned offset = 0; offset < m_PartCount; ++offset)
    {
        Part& part = m_Parts[(home + offset) % m_PartCount];
        // The plain load passes over a finished part without writing to its counter, which would
        // otherwise grow with every search.
        if (__atomic_load_n(&part.next, __ATOMIC_RELAXED) >= part.end)
            continue;
        const size_t claimed = __atomic_fetch_add(&part.next, 1, __ATOMIC_RELAXED);
        // Other threads may have drawn the last tickets since the load, so the ticket itself has
        // to be checked.
        if (claimed >= part.end)
            continue;
        // Holds for tickets past the whole chunks; for lower ones the unsigned subtraction wraps
        // and the result is replaced below.
        size_t range = m_WholeChunks * m_ChunkRanges + part.lastOffset + (claimed - part.wholeCount);
        if (claimed < part.wholeCount)
        {
            // A part with no share has wholeCount 0 and never gets to this division. In the
            // example in Reset, ticket 3 of part 1 is chunk 1, range 4 + 2 + 1 = 7, items 28 to
            // 32.
            const size_t chunk = claimed / part.share;
            range = chunk * m_ChunkRanges + part.offset + (claimed - chunk * part.share);
        }
        first = range * m_RangeSize;
        last = first + m_RangeSize < m_ItemCount ? first + m_RangeSize : m_ItemCount;
        return true;
    }
    return false;
}

unsigned HomeRanges::HomePartOfCallingThread(unsigned parts)
{
    if (parts <= 1 || Thread::CurrentThreadIsMainThread())
        return 0;
    if (tThreadNumber == 0)
        tThreadNumber = __atomic_fetch_add(&gNextThreadNumber, 1, __ATOMIC_RELAXED);
    return 1 + (tThreadNumber - 1) % (parts - 1);
}
