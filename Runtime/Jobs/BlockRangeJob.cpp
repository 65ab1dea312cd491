/*
 * Turns an item count into index ranges in two ways. For a split, a job count worked out from
 * workers and items bounds how many ranges go into the caller's array. For packing, a state object
 * carried from call to call lets one source continue in the batch the source before it left partly
 * filled. Nothing is scheduled here; callers get index ranges to run as they choose.
 */
#include "Runtime/Jobs/BlockRangeJob.h"

#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>

namespace
{
const int kMaxBlockRangeJobs = 16;
}

int CalculateBlockRangeJobCount(int itemCount, int minimumItemsPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    const int minimum = std::max(minimumItemsPerJob, 1);
    const int byItems = (std::max(itemCount, 0) + minimum - 1) / minimum;
    // With 7 workers, 300 items and a minimum of 256 the bounds are 16, 2 and 16, giving 2 jobs.
    // The outer max matters for zero items, where byItems is 0.
    return std::max(1, std::min(std::min(2 * workerCount + 2, byItems), kMaxBlockRangeJobs));
}

int GetBlockRangeJobCount(int itemCount, int minimumItemsPerJob)
{
    return CalculateBlockRangeJobCount(itemCount, minimumItemsPerJob, static_cast<int>(GetJobWorkerThreadCount()));
}

int SplitIntoBlockRanges(BlockRange* ranges, int itemCount, int rangeCount)
{
    if (itemCount <= 0)
        return 0;
    const int k = std::max(rangeCount, 1);
    const int perRange = (itemCount + k - 1) / k;
    // Counted afresh because rounding the size up can need fewer ranges than asked: 9 items in 4
    // gives size 3 and 3 ranges.
    const uint32_t count = (static_cast<uint32_t>(itemCount) + perRange - 1) / perRange;
    for (uint32_t i = 0; i < count; ++i)
    {
        ranges[i].startIndex = i * perRange;
        ranges[i].rangeSize = perRange;
        ranges[i].rangesTotal = count;
    }
    // The loop gave the last range the full size; 10 items in ranges of 3 leave it 10 - 9 = 1.
    ranges[count - 1].rangeSize = itemCount - (count - 1) * perRange;
    return static_cast<int>(count);
}

int ConfigureBlockRanges(BlockRange* ranges, int itemCount, int minimumItemsPerJob)
{
    return SplitIntoBlockRanges(ranges, itemCount, GetBlockRangeJobCount(itemCount, minimumItemsPerJob));
}

PackedBlockRanges PackBlockRanges(BlockRangePacker& state, uint32_t itemCount, dynamic_array<SourceBlockRange>& ranges,
                                  dynamic_array<uint32_t>& sourceIndices)
{
    PackedBlockRanges result;
    result.firstRange = static_cast<uint32_t>(ranges.size());
    const uint32_t capacity = std::max(state.batchCapacity, 1u);
    uint32_t done = 0;
    while (done < itemCount)
    {
        // A batch is opened only when an item needs room, so an exact fill leaves no empty batch
        // behind. The huge starting itemsInBatch brings the first pass here and takes batchIndex
        // from -1 to 0, which matches the array only if batches starts empty.
        if (state.itemsInBatch >= capacity)
        {
            state.batchIndex++;
            BlockRangeBatch batch = {static_cast<uint32_t>(ranges.size()), 0, 0};
            state.batches->push_back(batch);
            state.itemsInBatch = 0;
        }
        const uint32_t take = std::min(capacity - state.itemsInBatch, itemCount - done);
        ranges.push_back({done, take, 0});
        sourceIndices.push_back(state.sourceIndex);
        (*state.batches)[state.batchIndex].rangeCount++;
        state.itemsInBatch += take;
        done += take;
    }
    // A source without items is counted too, so the indices keep following the order of calls.
    state.sourceIndex++;
    result.rangeCount = static_cast<uint32_t>(ranges.size()) - result.firstRange;
    return result;
}
