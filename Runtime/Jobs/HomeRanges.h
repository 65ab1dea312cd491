#pragma once

// Ranges of items split into parts, one part per thread expected to run them: a thread claims
// the ranges of its own (home) part first and then those still left in the other parts, so that
// the threads that run the same split step after step, frame after frame, each find in their
// caches most of the items they had the time before, while no range waits for a thread that
// does not come.

#include <cstddef>

class HomeRanges
{
public:
    static constexpr unsigned kMaxParts = 16;

    // No item, one part.
    HomeRanges() { Reset(0, 1, 1); }
    // itemCount items in ranges of rangeSize (the last one shorter), the ranges split evenly over
    // parts parts in order (1 to kMaxParts; more are held to kMaxParts). With a chunkSize (a
    // multiple of rangeSize), the ranges of each chunk of that many items, the last one shorter,
    // are split so, each part taking its share of every chunk: as many splits of one chunk each
    // would give the parts. Not while a thread claims.
    void Reset(size_t itemCount, size_t rangeSize, unsigned parts, size_t chunkSize = 0);
    HomeRanges(const HomeRanges&) = delete;
    HomeRanges& operator=(const HomeRanges&) = delete;

    unsigned GetPartCount() const { return m_PartCount; }
    // Claims a range not claimed before, from the home part when it has one left, else from the
    // next part after it that has; false when every range is claimed. Any thread may call it.
    bool Claim(unsigned home, size_t& first, size_t& last);

    // The calling thread's home part of a split into parts: the main thread's is part 0; any
    // other thread keeps, for its life, a number given in the order threads first ask, and takes
    // part 1 + (number - 1) mod (parts - 1), or part 0 when there is only one.
    static unsigned HomePartOfCallingThread(unsigned parts);

private:
    // A part's ranges, counted 0 to end: its share of every whole chunk (at offset in it), then
    // those of the last chunk (at lastOffset in it).
    struct alignas(64) Part
    {
        size_t next;        // the part's next range to claim
        size_t end;         // one past its last range
        size_t share;
        size_t offset;
        size_t lastOffset;
        size_t wholeCount;  // its ranges in whole chunks
    };

    Part m_Parts[kMaxParts];
    unsigned m_PartCount;
    size_t m_ItemCount;
    size_t m_RangeSize;
    size_t m_ChunkRanges;   // ranges of a whole chunk
    size_t m_WholeChunks;
};
