#pragma once

// The evaluation memory of one animation playable, packed: its pieces (value arrays, masks,
// clip and controller memories) are carved one after the other out of a few blocks instead of
// being scattered over the heap, so that an evaluation reading them runs through neighbouring
// memory. A piece given back is not reused on its own; once every piece is back the blocks are
// reused from their start. The blocks go with the allocator. One owner at a time: the playable,
// on whichever thread evaluates it.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

#include <cstddef>

class PackedRuntimeAllocator : public kinetra::RuntimeAllocator
{
public:
    explicit PackedRuntimeAllocator(MemLabelId label);
    PackedRuntimeAllocator(const PackedRuntimeAllocator&) = delete;
    PackedRuntimeAllocator& operator=(const PackedRuntimeAllocator&) = delete;
    ~PackedRuntimeAllocator() override;

    // Null when the memory cannot be had or the size and alignment overflow.
    void*   Allocate(size_t size, size_t alignment) override;
    // Null is ignored; so is a pointer that none of the blocks holds.
    void    Deallocate(void* pointer) override;

    size_t  GetLiveCount() const            { return m_Live; }
    size_t  GetBlockCount() const;

private:
    struct Block;

    Block*  NewBlock(size_t capacity);
    void*   Take(Block& block, size_t offset, size_t size);
    Block*  FindBlock(const void* pointer) const;
    void    Rewind();

    MemLabelId  m_Label;
    Block*      m_Blocks = nullptr;     // the block being filled first
    size_t      m_NextBlockBytes;
    size_t      m_Live = 0;
};
