/*
 * Both readers present existing memory through the same block interface, and a lock hands out
 * pointers straight into that memory instead of a copy. Neither one owns or frees the bytes, so
 * the source must outlive the reader and every pointer taken from it. The last block may be short:
 * with 600 bytes in 256-byte blocks, block 2 spans 88 bytes.
 */
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// Block sources over memory.

// An existing byte array in 256-byte blocks ("MemoryStream").
class ByteArrayCacheReader : public CacheReaderBase
{
public:
    enum { kBlockSize = 256 };
    // Keeps a reference to the array, so later changes to its size show up in GetSourceLength.
    explicit ByteArrayCacheReader(const dynamic_array<uint8_t>& bytes) : m_Bytes(bytes), m_LockCount(0) {}

    void        ReadRange(void* destination, size_t position, size_t count) override;
    void        LockBlock(size_t index, const uint8_t** start, const uint8_t** end) override;  // null past the end
    void        UnlockBlock(size_t) override            { --m_LockCount; }
    size_t      GetBlockSize() const override           { return kBlockSize; }
    TolvaStr    GetPathName() const override            { return "MemoryStream"; }
    size_t      GetSourceLength() const override        { return m_Bytes.size(); }
    const void* GetAddressOfMemory() override           { return m_Bytes.data(); }
    int         GetLockCount() const                    { return m_LockCount; }   // blocks locked now

private:
    const dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount;
};

// A list of equal blocks and a total length (what a BlockMemoryCacheWriter wrote); path "none".
class BlockListCacheReader : public CacheReaderBase
{
public:
    BlockListCacheReader(const uint8_t* const* blocks, size_t blockSize, size_t length)
        : m_Blocks(blocks), m_BlockSize(blockSize), m_Length(length) {}

    // Blocks need not be adjacent, so one memcpy over the range would not do.
    void        ReadRange(void* destination, size_t position, size_t count) override { ReadSourceRange(*this, destination, position, count); }
    void        LockBlock(size_t index, const uint8_t** start, const uint8_t** end) override;
    void        UnlockBlock(size_t) override            {}
    size_t      GetBlockSize() const override           { return m_BlockSize; }
    TolvaStr    GetPathName() const override            { return "none"; }
    size_t      GetSourceLength() const override        { return m_Length; }
    // This is the address of the first block; the next may lie elsewhere. A zero length never
    // touches the list, which may then be empty.
    const void* GetAddressOfMemory() override           { return m_Length != 0 ? m_Blocks[0] : nullptr; }

private:
    const uint8_t* const* m_Blocks;
    size_t m_BlockSize;
    size_t m_Length;
};
