#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// Block sinks over memory, both in 256-byte blocks ("MemoryStream").

// A byte array that grows with the blocks locked; CompleteWriting trims it to the final size.
class ByteArrayCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };
    explicit ByteArrayCacheWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool        CompleteWriting(size_t size) override;
    void        LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void        UnlockBlock(size_t) override            {}
    size_t      GetBlockSize() const override           { return kBlockSize; }
    TolvaStr    GetPathName() const override            { return "MemoryStream"; }
    size_t      GetSourceLength() const override        { return m_Bytes.size(); }
    void*       GetAddressOfMemory() override           { return m_Bytes.data(); }

private:
    dynamic_array<uint8_t>& m_Bytes;
};

// A list of 256-byte blocks allocated on demand; read back with a BlockListCacheReader over
// GetBlocks() and GetSourceLength().
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };
    explicit BlockMemoryCacheWriter(MemLabelId label = kMemDynamicArray) : m_Blocks(label), m_Label(label), m_Size(0) {}
    ~BlockMemoryCacheWriter() override;

    bool        CompleteWriting(size_t size) override;  // frees the blocks past the size
    void        LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void        UnlockBlock(size_t) override            {}
    size_t      GetBlockSize() const override           { return kBlockSize; }
    TolvaStr    GetPathName() const override            { return "MemoryStream"; }
    size_t      GetSourceLength() const override        { return m_Size; }
    const uint8_t* const* GetBlocks() const             { return m_Blocks.data(); }

private:
    dynamic_array<uint8_t*> m_Blocks;
    MemLabelId m_Label;
    size_t m_Size;
};
