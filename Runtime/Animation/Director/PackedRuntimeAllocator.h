#pragma once

// The evaluation memory of animation playables, packed: their pieces (value arrays, masks, clip
// and controller memories) are carved one after the other out of a few blocks instead of being
// scattered over the heap, so that an evaluation reading them runs through neighbouring memory.
// A piece given back goes to the smallest later piece it fits, the lowest of equal ones (given-back
// neighbours joined, and the end of the block being filled taken back, before that piece is
// placed); once every piece is back the blocks are reused from their start. The blocks go with the
// allocator. One owner at a time: the playables, on whichever thread evaluates them.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

#include <cstddef>
#include <vector>

class PackedRuntimeAllocator : public kinetra::RuntimeAllocator
{
public:
    // The first block is small, each next one twice the last up to the largest: a node of a few
    // values wastes little, a mixer of many values takes few blocks. An owner that knows it will
    // hold more asks for a larger first block, its pieces then lying in one run of memory.
    static const size_t kFirstBlockBytes = 1024;

    // expectedPieces: the live pieces the list of them has room for from the first piece on, so
    // that an owner that knows about how many it makes has that list grown once.
    explicit PackedRuntimeAllocator(MemLabelId label, size_t firstBlockBytes = kFirstBlockBytes, size_t expectedPieces = 0);
    PackedRuntimeAllocator(const PackedRuntimeAllocator&) = delete;
    PackedRuntimeAllocator& operator=(const PackedRuntimeAllocator&) = delete;
    ~PackedRuntimeAllocator() override;

    // Null when the memory cannot be had or the size and alignment overflow.
    void*   Allocate(size_t size, size_t alignment) override;
    // Null is ignored; so is a pointer that is no live piece of this allocator.
    void    Deallocate(void* pointer) override;

    size_t  GetLiveCount() const            { return m_Pieces.size(); }
    size_t  GetBlockCount() const;
    // Asks the memory for the pieces' blocks ahead of a walk over them, up to bytes of them (the
    // block being filled first).
    void    Prefetch(size_t bytes) const;
    // The used part of the one block; false (nothing set) with no block or more than one.
    bool    GetSingleBlockUse(const void*& data, size_t& bytes) const;

private:
    struct Block;
    struct Range
    {
        unsigned char*  start;
        size_t          bytes;
    };

    Block*  NewBlock(size_t capacity);
    void*   Take(Block& block, size_t offset, size_t size);
    void*   TakeGivenBack(size_t size, size_t alignment);     // null when no given-back range fits
    // A range given back that ends where the block being filled is used up to: that block's
    // end moves back over it (true); false, nothing done, for any other.
    bool    TakeBackIntoBlockEnd(Range range);
    // The ranges given back since the last join joined with their given-back neighbours, in
    // the order of their places, and the one then ending the block being filled taken back.
    void    JoinGivenBack();
    void    Rewind();

    MemLabelId          m_Label;
    Block*              m_Blocks = nullptr;     // the block being filled first
    size_t              m_NextBlockBytes;
    size_t              m_ExpectedPieces;
    std::vector<Range>  m_Pieces;               // the live pieces
    std::vector<Range>  m_GivenBack;            // free ranges inside the blocks
    bool                m_GivenBackJoined = true;   // none of them touches another, none ends the block being filled
};
