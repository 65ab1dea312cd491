#pragma once

// Work of one cull handed out in blocks: the jobs and the thread that waits for them take the
// next block from one shared cursor until none is left. A worker that starts late, or that the
// system stops for a while, then delays the cull by at most the block in its hands, and the
// waiting thread never idles while blocks remain. Results are the same whoever runs a block.

#include <atomic>

struct CullingBlocks
{
    // items [first, end) of block index block
    typedef void (*BlockFunc)(void* userData, int block, int first, int end);

    CullingBlocks(int itemCount, int blockSize, BlockFunc work, void* userData);

    int GetBlockCount() const                           { return m_BlockCount; }
    int GetBlockSize() const                            { return m_BlockSize; }

    // Runs every block: in jobCount jobs and on the calling thread, which returns when all are
    // done. Without a job queue, or for one job, the calling thread runs them all.
    void Run(int jobCount);

private:
    static void Job(void* userData, unsigned index);
    void RunClaimed();                                  // takes blocks until none is left

    alignas(64) std::atomic<int> m_Next;                // the cursor, alone on its cache line
    alignas(64) int m_ItemCount;
    int m_BlockSize;
    int m_BlockCount;
    BlockFunc m_Work;
    void* m_UserData;
};
