/*
 * Manages one caller-supplied memory pool with a control structure at its front. Free blocks sit
 * in lists sorted by size class, and two levels of bitmaps tell which lists are non-empty, so
 * finding a block needs no list walk. Allocation takes a block off its list, cuts off what is not
 * needed and marks it used; freeing merges it with free neighbours before listing it again.
 * Nothing here locks, so calls on one pool must not overlap.
 */
#include "Runtime/Allocator/TLSF.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// The first level has 30 - 8 + 1 = 23 rows of 32 lists. Row 0 holds sizes below 256 in steps of 8;
// each later row covers one power of two in 32 equal steps.
enum : unsigned
{
    kSlIndexCountLog2 = 5,
    kAlignSizeLog2 = 3,
    kFlIndexMax = 30,
    kSlIndexCount = 1u << kSlIndexCountLog2,
    kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2,
    kFlIndexCount = kFlIndexMax - kFlIndexShift + 1,
    kSmallBlockSize = 1u << kFlIndexShift,
};

// The header overlaps its surroundings: prevPhysBlock lies in the last 8 data bytes of the
// previous block, and nextFree and prevFree lie in this block's own data. A block in use therefore
// costs only the size word, and its list links must not be read.
struct BlockHeader
{
    BlockHeader* prevPhysBlock; // valid only while the previous block is free
    size_t size;                // bit 0: this block is free, bit 1: the previous block is free
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

struct Control
{
    BlockHeader blockNull; // ends every free list
    unsigned flBitmap;
    unsigned slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

static_assert(sizeof(Control) == kTlsfControlSize, "control size is published in the header");
static_assert(kTlsfAlignment == (1u << kAlignSizeLog2), "alignment");

const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
const size_t kBlockOverhead = sizeof(size_t);
const size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
static_assert(kBlockStartOffset == 16, "user data starts 16 bytes after a header");
static_assert(offsetof(BlockHeader, size) + sizeof(size_t) == kBlockStartOffset, "the size word sits right before the data (tlsf_block_size)");
static_assert(sizeof(BlockHeader) - sizeof(BlockHeader*) == kTlsfBlockSizeMin, "smallest block");
static_assert(2 * kBlockOverhead == kTlsfPoolOverhead, "pool overhead");

int FindFirstSet(unsigned word) { return word ? __builtin_ctz(word) : -1; }
int FindLastSet(size_t word) { return word ? 63 - __builtin_clzll(word) : -1; }

size_t BlockSize(const BlockHeader* block) { return block->size & ~(kFreeBit | kPrevFreeBit); }
void SetBlockSize(BlockHeader* block, size_t size) { block->size = size | (block->size & (kFreeBit | kPrevFreeBit)); }
bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
bool IsFree(const BlockHeader* block) { return (block->size & kFreeBit) != 0; }
void SetFree(BlockHeader* block) { block->size |= kFreeBit; }
void SetUsed(BlockHeader* block) { block->size &= ~kFreeBit; }
bool IsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }
void SetPrevFree(BlockHeader* block) { block->size |= kPrevFreeBit; }
void SetPrevUsed(BlockHeader* block) { block->size &= ~kPrevFreeBit; }

BlockHeader* FromPointer(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) - kBlockStartOffset);
}
void* ToPointer(BlockHeader* block) { return reinterpret_cast<char*>(block) + kBlockStartOffset; }
BlockHeader* OffsetToBlock(const void* pointer, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<intptr_t>(pointer) + offset);
}
// Stepping back 8 bytes makes the next header begin inside this block's last data word; its size
// word follows the data directly.
BlockHeader* NextBlock(BlockHeader* block)
{
    return OffsetToBlock(ToPointer(block), static_cast<ptrdiff_t>(BlockSize(block) - kBlockOverhead));
}
BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    next->prevPhysBlock = block;
    return next;
}
void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}
void MarkAsUsed(BlockHeader* block)
{
    SetPrevUsed(NextBlock(block));
    SetUsed(block);
}

size_t TlsfAlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
size_t AlignDown(size_t value, size_t alignment) { return value - (value & (alignment - 1)); }
char* AlignPointer(char* pointer, size_t alignment)
{
    return reinterpret_cast<char*>(TlsfAlignUp(reinterpret_cast<uintptr_t>(pointer), alignment));
}

// 0 for sizes that cannot be served; otherwise aligned and at least the smallest block.
size_t AdjustRequestSize(size_t size, size_t alignment)
{
    // Checked before rounding, so the aligned sum cannot wrap. A request of 1 becomes 8 and then
    // 24, the room taken by the two list links and the next block's link word.
    if (size == 0 || size >= kTlsfBlockSizeMax)
        return 0;
    const size_t aligned = TlsfAlignUp(size, alignment);
    return aligned < kTlsfBlockSizeMin ? kTlsfBlockSizeMin : aligned;
}

// Size 1000 has its highest set bit at 9: 1000 >> 4 is 62, flipping bit 5 leaves sl 30, and fl is
// 9 - 7 = 2. That list holds 992 to 1007. Size 24 gives fl 0 and sl 3.
void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = static_cast<int>(size / (kSmallBlockSize / kSlIndexCount));
        return;
    }
    const int last = FindLastSet(size);
    *sl = static_cast<int>(size >> (last - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
    *fl = last - (kFlIndexShift - 1);
}

// Rounds up to the next list so that any block found there is large enough.
void MappingSearch(size_t size, int* fl, int* sl)
{
    // For 1000 this adds 15, and 1015 maps to sl 31, whose blocks start at 1008; list 30 could
    // have offered one of 992. A size on a list's lower bound, such as 992, stays in its own list.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// Tries the lists from sl upwards in the same row, then the lowest non-empty list of a later row.
// fl and sl are updated to the list found, so that the caller can unlink the block.
BlockHeader* SearchSuitableBlock(Control* control, int* fl, int* sl)
{
    unsigned slMap = control->slBitmap[*fl] & (~0u << *sl);
    if (slMap == 0)
    {
        if (*fl + 1 >= static_cast<int>(kFlIndexCount))
            return nullptr;
        const unsigned flMap = control->flBitmap & (~0u << (*fl + 1));
        if (flMap == 0)
            return nullptr;
        *fl = FindFirstSet(flMap);
        slMap = control->slBitmap[*fl];
    }
    *sl = FindFirstSet(slMap);
    return control->blocks[*fl][*sl];
}

// blockNull stands in for a missing neighbour, so both link writes need no test; the links stored
// in it are not used. The bits must be cleared when the list runs empty, else a search would
// return blockNull.
void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

void RemoveBlock(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void InsertBlock(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// The remainder needs 8 bytes for its size word and at least 24 for data, together the 32 of
// BlockHeader.
bool CanSplit(const BlockHeader* block, size_t size) { return BlockSize(block) >= sizeof(BlockHeader) + size; }

// Cuts the block to size; the remainder becomes a free block (not yet in a list) whose
// previous-free bit the caller sets. When the block was free, the block after the remainder
// already knows that its predecessor is free (a caller cutting a used block tells it), so the two
// headers far from the block, usually not in cache, are only written, never read.
BlockHeader* Split(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(ToPointer(block), static_cast<ptrdiff_t>(size - kBlockOverhead));
    const size_t remainSize = BlockSize(block) - (size + kBlockOverhead);
    remaining->size = remainSize | kFreeBit;
    SetBlockSize(block, size);
    OffsetToBlock(ToPointer(remaining), static_cast<ptrdiff_t>(remainSize - kBlockOverhead))->prevPhysBlock = remaining;
    return remaining;
}

// The absorbed block's size word becomes data, hence the extra 8 bytes. Adding multiples of 8
// leaves prev's flag bits as they were.
BlockHeader* Absorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockOverhead;
    LinkNext(prev);
    return prev;
}

// prevPhysBlock is read only under the flag; otherwise that word is the previous block's user
// data.
BlockHeader* MergePrev(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysBlock;
        RemoveBlock(control, prev);
        block = Absorb(prev, block);
    }
    return block;
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    if (IsFree(next))
    {
        RemoveBlock(control, next);
        block = Absorb(block, next);
    }
    return block;
}

// Expects a free block already taken off its list. The remainder needs no merging, since two free
// blocks never lie side by side.
void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    LinkNext(block);
    SetPrevFree(remaining);
    InsertBlock(control, remaining);
}

void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    // The block is in use: the one after the remainder learns that its predecessor is now free.
    BlockHeader* remaining = Split(block, size);
    SetPrevUsed(remaining);
    SetPrevFree(NextBlock(remaining));
    // Here the following block may be free, so it is merged to keep free blocks from touching.
    remaining = MergeNext(control, remaining);
    InsertBlock(control, remaining);
}

// Splits a leading gap off as a free block; returns the block after it.
BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (CanSplit(block, size))
    {
        // Eight bytes less than the gap, because the remainder's size word must fit before its
        // data: a gap of 40 makes a free block of 32 and puts the remaining data at exactly 40.
        remaining = Split(block, size - kBlockOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        InsertBlock(control, block);
    }
    return remaining;
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    // Rounding up can push a size past the last row, where no list exists.
    if (fl >= static_cast<int>(kFlIndexCount))
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->blockNull)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return ToPointer(block);
}

BlockHeader* FirstBlock(Control* control)
{
    return OffsetToBlock(reinterpret_cast<char*>(control) + sizeof(Control), -static_cast<ptrdiff_t>(kBlockOverhead));
}

void PrintBlock(void* pointer, size_t size, int used, void* /*user*/)
{
    std::printf("\t%p %s size: %x (%p)\n", pointer, used ? "used" : "free", static_cast<unsigned>(size),
                static_cast<void*>(FromPointer(pointer)));
}
}

// memory must be 8-byte aligned, since the block positions follow from it. Of 65536 bytes, the
// control structure takes 6016 and the two size words 16, leaving one free block of 59504.
tlsf_t tlsf_create(void* memory, size_t bytes)
{
    const size_t poolBytes = bytes < kTlsfControlSize + kTlsfPoolOverhead
                                 ? 0
                                 : AlignDown(bytes - kTlsfControlSize - kTlsfPoolOverhead, kTlsfAlignment);
    if (poolBytes < kTlsfBlockSizeMin || poolBytes > kTlsfBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n",
                    static_cast<unsigned>(kTlsfMinPoolBytes), static_cast<unsigned>(kTlsfMaxPoolBytes));
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (unsigned i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (unsigned j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }

    // The first block's link word overlaps the end of the control structure; it is never read
    // because nothing lies before the first block.
    BlockHeader* block = FirstBlock(control);
    block->size = poolBytes;
    SetFree(block);
    SetPrevUsed(block);
    InsertBlock(control, block);

    // A used block of size 0 ends the pool: walks stop there, and the last real block never merges
    // beyond it.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjust = AdjustRequestSize(size, kTlsfAlignment);
    if (adjust == 0)
        return nullptr;
    // A leading gap must be able to hold a free block header.
    const size_t gapMinimum = sizeof(BlockHeader);
    // Room for the worst case is added up front: size 100 at alignment 64 gives 104 + 64 + 32 =
    // 200, rounded up to 256. The block can then lose its front and still hold the request.
    const size_t alignedSize = alignment <= kTlsfAlignment ? adjust : AdjustRequestSize(adjust + alignment + gapMinimum, alignment);
    BlockHeader* block = LocateFree(control, alignedSize);
    if (block != nullptr && alignment > kTlsfAlignment)
    {
        char* pointer = static_cast<char*>(ToPointer(block));
        char* aligned = AlignPointer(pointer, alignment);
        size_t gap = static_cast<size_t>(aligned - pointer);
        // A gap too small for a free block moves on to a later boundary. With data at 1000 and
        // alignment 16 the gap to 1008 is 8; 24 bytes are missing, so 1032 rounds up to 1040 and
        // the gap becomes 40.
        if (gap != 0 && gap < gapMinimum)
        {
            const size_t gapRemain = gapMinimum - gap;
            const size_t offset = gapRemain > alignment ? gapRemain : alignment;
            aligned = AlignPointer(aligned + offset, alignment);
            gap = static_cast<size_t>(aligned - pointer);
        }
        if (gap != 0)
            block = TrimFreeLeading(control, block, gap);
    }
    return PrepareUsed(control, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPointer(pointer);
    // Marking comes first so that the next block knows its predecessor is free whichever merges
    // follow. The insert comes last because the merged size decides the list.
    MarkAsFree(block);
    block = MergePrev(control, block);
    block = MergeNext(control, block);
    InsertBlock(control, block);
}

// Grows in place when the next block is free and large enough, otherwise moves; if it returns null
// for a nonzero size, the old block stays valid. With 64 bytes before a free block of 128,
// combined is 200, so a request for 150 (152 rounded) stays put.
void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
    if (pointer != nullptr && size == 0)
    {
        tlsf_free(tlsf, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_memalign(tlsf, alignment, size);

    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPointer(pointer);
    BlockHeader* next = NextBlock(block);
    const size_t currentSize = BlockSize(block);
    const size_t combined = currentSize + BlockSize(next) + kBlockOverhead;
    const size_t adjust = AdjustRequestSize(size, kTlsfAlignment);
    if (adjust == 0)
        return nullptr;

    const bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    if ((adjust > currentSize && (!IsFree(next) || adjust > combined)) || !aligned)
    {
        void* moved = tlsf_memalign(tlsf, alignment, size);
        if (moved != nullptr)
        {
            std::memcpy(moved, pointer, currentSize < size ? currentSize : size);
            tlsf_free(tlsf, pointer);
        }
        return moved;
    }
    if (adjust > currentSize)
    {
        MergeNext(control, block);
        // The block after the absorbed one still has its previous-free bit set, and this clears
        // it.
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjust);
    return pointer;
}

// Counts broken rules, so 0 means that none was found. The first pass walks the pool by address
// and compares each previous-free bit with the block before; the second checks the lists against
// the bitmaps.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int errors = 0;

    bool previousFree = false;
    for (BlockHeader* block = FirstBlock(control);; block = NextBlock(block))
    {
        if (IsPrevFree(block) != previousFree)
            ++errors;
        if (IsLast(block))
            break;
        previousFree = IsFree(block);
    }

    for (int i = 0; i < static_cast<int>(kFlIndexCount); ++i)
    {
        for (int j = 0; j < static_cast<int>(kSlIndexCount); ++j)
        {
            const bool flMarked = (control->flBitmap & (1u << i)) != 0;
            const unsigned slList = control->slBitmap[i];
            const bool slMarked = (slList & (1u << j)) != 0;
            BlockHeader* block = control->blocks[i][j];
            if (!flMarked && slMarked)
                ++errors;
            if (!slMarked)
            {
                if (block != &control->blockNull)
                    ++errors;
                continue;
            }
            if (block == &control->blockNull)
                ++errors;
            for (; block != &control->blockNull; block = block->nextFree)
            {
                int fl, sl;
                errors += !IsFree(block);
                errors += IsPrevFree(block);
                errors += IsFree(NextBlock(block));
                errors += !IsPrevFree(NextBlock(block));
                errors += BlockSize(block) < kTlsfBlockSizeMin;
                MappingInsert(BlockSize(block), &fl, &sl);
                errors += fl != i || sl != j;
            }
        }
    }
    return errors;
}

// The next block is found from the current header after the walker returns, so the walker must not
// free or resize the block it is given.
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = PrintBlock;
    for (BlockHeader* block = FirstBlock(static_cast<Control*>(tlsf)); !IsLast(block); block = NextBlock(block))
        walker(ToPointer(block), BlockSize(block), !IsFree(block), user);
}
