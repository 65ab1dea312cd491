/*
 * Splits a range of items into blocks that the calling thread and jobs claim from one shared
 * counter until none are left. Run returns only after the jobs have ended, since they hold a
 * pointer to this object. Nothing here resets the counter, so an instance serves one Run.
 */
#include "Runtime/Camera/Culling/CullingBlocks.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

// The count rounds up: 10 items in blocks of 4 give 3 blocks, the last covering items 8 and 9.
CullingBlocks::CullingBlocks(int itemCount, int blockSize, BlockFunc work, void* userData)
    : m_Next(0), m_ItemCount(itemCount > 0 ? itemCount : 0), m_BlockSize(blockSize > 0 ? blockSize : 1),
      m_BlockCount((m_ItemCount + m_BlockSize - 1) / m_BlockSize), m_Work(work), m_UserData(userData)
{
}

void CullingBlocks::RunClaimed()
{
    for (;;)
    {
        // The atomic add hands each block to one thread; claiming needs no other ordering.
        const int block = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (block >= m_BlockCount)
            return;
        const int first = block * m_BlockSize;
        const int end = first + m_BlockSize < m_ItemCount ? first + m_BlockSize : m_ItemCount;
        m_Work(m_UserData, block, first, end);
    }
}

void CullingBlocks::Job(void* userData, unsigned)
{
    static_cast<CullingBlocks*>(userData)->RunClaimed();
}

void CullingBlocks::Run(int jobCount)
{
    if (m_BlockCount == 0)
        return;
    if (!HasJobQueue() || jobCount <= 1 || m_BlockCount == 1)
    {
        RunClaimed();
        return;
    }
    JobQueue& queue = GetJobQueue();
    const JobGroupID fence = queue.ScheduleJobsForEach(Job, this, static_cast<unsigned>(jobCount), nullptr, kNullJobGroupID,
                                                      JobQueue::kNormalJobPriority);
    RunClaimed();
    // The blocks still running belong to the group's jobs: the wait sleeps until they end.
    queue.WaitForJobGroup(fence, false);
}
