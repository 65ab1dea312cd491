#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// A block source over a byte vector with any block size that records every direct range read
// and every block lock, so tests can see which path served a read. Tests only.
class CountingSource : public CacheReaderBase
{
public:
    CountingSource(std::vector<uint8_t> bytes, size_t blockSize) : bytes(std::move(bytes)), blockSize(blockSize) {}

    void ReadRange(void* destination, size_t position, size_t count) override
    {
        ranges.push_back({position, count});
        std::memcpy(destination, bytes.data() + position, count);
    }
    void LockBlock(size_t index, const uint8_t** start, const uint8_t** end) override
    {
        locks.push_back(index);
        ++locked;
        const size_t position = std::min(index * blockSize, bytes.size());
        *start = bytes.data() + position;
        *end = bytes.data() + std::min(position + blockSize, bytes.size());
    }
    void UnlockBlock(size_t) override       { --locked; }
    size_t GetBlockSize() const override    { return blockSize; }
    TolvaStr GetPathName() const override   { return "counting"; }
    size_t GetSourceLength() const override { return bytes.size(); }
    void BeginSequentialRead(size_t position, size_t count) override { sequential.push_back({position, count}); }
    void EndSequentialRead() override       { ++sequentialEnds; }

    std::vector<uint8_t> bytes;
    size_t blockSize;
    std::vector<std::pair<size_t, size_t>> ranges;  // (position, count) of each ReadRange
    std::vector<size_t> locks;                      // block index of each LockBlock
    int locked = 0;                                 // blocks locked now
    std::vector<std::pair<size_t, size_t>> sequential;  // (position, count) of each announced range
    int sequentialEnds = 0;
};

// Bytes 0, 1, 2, ... (mod 256).
inline std::vector<uint8_t> CountingBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}
