#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

// A sink of bytes written in fixed-size blocks, created on demand: memory so far (the player
// writes no files). A CachedWriter locks one block at a time and fills it.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // Fixes the final size once every block is written; false when the sink refuses it.
    virtual bool        CompleteWriting(size_t size) = 0;
    // Makes block index writable, creating it when needed: [*start, *end) is the whole block.
    virtual void        LockBlock(size_t index, uint8_t** start, uint8_t** end) = 0;
    virtual void        UnlockBlock(size_t index) = 0;             // releases a block locked before
    virtual size_t      GetBlockSize() const = 0;                  // fixed, a multiple of 4
    virtual TolvaStr    GetPathName() const = 0;                   // the sink's name for messages
    virtual size_t      GetSourceLength() const = 0;               // bytes written so far (final after CompleteWriting)
    // The whole sink when it is one contiguous buffer; otherwise logs and returns null.
    virtual void*       GetAddressOfMemory();
};
