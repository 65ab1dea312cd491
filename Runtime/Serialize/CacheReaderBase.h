#pragma once

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// A source of bytes read in fixed-size blocks: a file or memory. A CachedReader locks one block
// at a time and copies from it; large reads bypass the blocks through ReadRange.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies count bytes at position straight into destination, bypassing the blocks.
    virtual void        ReadRange(void* destination, size_t position, size_t count) = 0;
    // Makes block index readable: [*start, *end) are its valid bytes (the last block is short;
    // a block at or past the source end is empty).
    virtual void        LockBlock(size_t index, const uint8_t** start, const uint8_t** end) = 0;
    virtual void        UnlockBlock(size_t index) = 0;             // releases a block locked before
    virtual size_t      GetBlockSize() const = 0;                  // fixed, a multiple of 4
    virtual TolvaStr    GetPathName() const = 0;                   // the source's name for messages
    virtual size_t      GetSourceLength() const = 0;               // total bytes
    // The whole source when it is one contiguous buffer; otherwise logs and returns null.
    virtual const void* GetAddressOfMemory();
    // The caller is about to read [position, position + count) front to back (a bulk load): a
    // source that pays per read may serve those blocks in longer reads until EndSequentialRead.
    // Blocks stay locked and read exactly as before; memory sources ignore it.
    virtual void        BeginSequentialRead(size_t /*position*/, size_t /*count*/) {}
    virtual void        EndSequentialRead() {}
    // bytes hold [position, position + bytes.size()) of the source, read already by the caller: a
    // source that pays per read may take them (bytes is left empty) and serve its blocks from them
    // until a block outside them is locked or a sequential read ends. Memory sources leave them.
    virtual void        KeepReadBytes(size_t /*position*/, dynamic_array<uint8_t>& /*bytes*/) {}
};

// Copies [position, position + count) of the source into destination block by block; bytes that
// no locked block holds are left unwritten (no bounds check of its own).
void ReadSourceRange(CacheReaderBase& source, void* destination, size_t position, size_t count);
// The same bytes as ReadSourceRange, for long ranges: the part in the block that holds position
// comes through that block (often locked just before), the rest with one ReadRange when it lies
// inside the source, so a file source serves it with one read instead of one per block. A rest
// past the source's end goes block by block, as ReadSourceRange.
void ReadSourceRangeDirect(CacheReaderBase& source, void* destination, size_t position, size_t count);
