#pragma once

#include <cstddef>

// Two-Level Segregated Fit pool core: O(1) allocation and free inside one caller-provided pool.
// No lock of its own; the owning heap serialises calls.
//
// 64-bit parameters: 8-byte alignment, 32 second-level lists per first level, first-level shift 8
// (sizes below 256 share first level 0), 23 first levels (largest block 1 << 30 bytes), an 8-byte
// block overhead (the size word; the previous-block link lives in the previous block's last word),
// user data 16 bytes after a block header and blocks of at least 24 bytes. The control structure
// at the start of a pool is kTlsfControlSize bytes.

typedef void* tlsf_t;
// Called for every physical block by tlsf_walk_pool.
typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);

enum : size_t
{
    kTlsfAlignment = 8,
    kTlsfBlockSizeMin = 24,
    kTlsfBlockSizeMax = size_t(1) << 30,
    kTlsfControlSize = 6016,
    kTlsfPoolOverhead = 16,
    kTlsfMinPoolBytes = kTlsfControlSize + kTlsfPoolOverhead + kTlsfBlockSizeMin,
    kTlsfMaxPoolBytes = kTlsfControlSize + kTlsfPoolOverhead + kTlsfBlockSizeMax,
};

// Builds an instance over the memory: one free block and the end sentinel. Null (with a printed
// message) when bytes is outside kTlsfMinPoolBytes..kTlsfMaxPoolBytes.
tlsf_t tlsf_create(void* memory, size_t bytes);
// A block of size bytes aligned to alignment, or null.
void*  tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
// Frees the block and merges it with free neighbours.
void   tlsf_free(tlsf_t tlsf, void* pointer);
// Resizes in place when the next block allows, else moves; null pointer allocates, size 0 frees.
void*  tlsf_realloc(tlsf_t tlsf, void* pointer, size_t alignment, size_t size);
// The usable size of a block (not null): the size word in front of it without its two flag bits.
inline size_t tlsf_block_size_unchecked(const void* pointer)
{
    return static_cast<const size_t*>(pointer)[-1] & ~size_t(3);
}
// The block's usable size (0 for null).
inline size_t tlsf_block_size(const void* pointer)
{
    return pointer != nullptr ? tlsf_block_size_unchecked(pointer) : 0;
}
// The number of inconsistencies found in the pool (0 = sound).
int    tlsf_check(tlsf_t tlsf);
// Calls walker for every physical block; a null walker prints each block.
void   tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
