#pragma once

// Splitting N items into ranges for a number of jobs chosen from the worker count, and packing
// the items of several sources into batches of bounded size.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct BlockRange
{
    uint32_t startIndex;
    uint32_t rangeSize;
    uint32_t rangesTotal; // ranges in the whole split
};

// Jobs for N items of at least minimum each: 1 without workers, else
// min(2 * workers + 2, ceil(N / minimum), 16), at least 1.
int CalculateBlockRangeJobCount(int itemCount, int minimumItemsPerJob, int workerCount);
// The same with the main job queue's worker count.
int GetBlockRangeJobCount(int itemCount, int minimumItemsPerJob);
// Fills ranges (room for rangeCount entries) with ceil(N / k)-sized ranges, the last one shorter;
// returns how many it wrote (0 for no items).
int SplitIntoBlockRanges(BlockRange* ranges, int itemCount, int rangeCount);
// SplitIntoBlockRanges with GetBlockRangeJobCount ranges (room for 16 entries).
int ConfigureBlockRanges(BlockRange* ranges, int itemCount, int minimumItemsPerJob);

// A batch of packed ranges.
struct BlockRangeBatch
{
    uint32_t firstRange;
    uint32_t rangeCount;
    uint32_t userWord; // not set by the packer
};

// Items of one source placed in one batch.
struct SourceBlockRange
{
    uint32_t startIndex; // within the source
    uint32_t rangeSize;
    uint32_t userWord;   // not set by the packer
};

// What PackBlockRanges keeps between calls; start with the defaults.
struct BlockRangePacker
{
    int batchIndex = -1;
    uint32_t itemsInBatch = 0xFFFFFFFFu; // the first call opens a batch
    uint32_t sourceIndex = 0;            // counts the calls
    dynamic_array<BlockRangeBatch>* batches = nullptr;
    uint32_t batchCapacity = 0;          // items per batch, at least 1
};

// The ranges PackBlockRanges appended for one source.
struct PackedBlockRanges
{
    uint32_t firstRange;
    uint32_t rangeCount;
};

// Spreads one source's items over batches of at most the capacity, appending one range and its
// source index per piece.
PackedBlockRanges PackBlockRanges(BlockRangePacker& state, uint32_t itemCount, dynamic_array<SourceBlockRange>& ranges,
                                  dynamic_array<uint32_t>& sourceIndices);
