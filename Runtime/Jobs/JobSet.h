#pragma once

// Lets one fence stand for several for-each groups: while the set is filled the fence holds the
// set's address; Schedule replaces it by one job that waits for every added group and frees the
// set. One allocation under kMemTempJobAlloc.

#include "Runtime/Jobs/JobFence.h"

#include <cstdint>

class JobSet
{
public:
    // Allocates a set for capacity fences and stores its address in the fence (empty when out
    // of memory).
    static void Create(JobFence& fence, int capacity);
    // Schedules the for-each group into a fresh fence and appends it to the set in fence. A set
    // already full logs an assert and waits for the group at once instead of storing it.
    static void AddForEachJobDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                     const JobFence& dependency, JobFunc completion, int flags = 0);
    // Empties the fence, marks the set scheduled and schedules its sync job into the fence.
    static void Schedule(JobFence& fence, int flags = 0);
    // The job function: waits for every added fence in order, then frees the set.
    static void SyncAllJob(void* set);

    int GetCapacity() const { return static_cast<int>(m_Capacity); }
    int GetCount() const { return static_cast<int>(m_Count); }
    // The set the fence holds while it is filled.
    static JobSet* FromFence(const JobFence& fence) { return reinterpret_cast<JobSet*>(fence.group); }

private:
    JobSet() = delete;
    // The capacity + 1 fences that follow the header.
    JobFence* Fences();

    uint32_t m_Capacity;
    uint32_t m_Count;
    uint32_t m_Scheduled;
};
