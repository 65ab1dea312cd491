/*
 * Checks that the memory profiler names, sizes and counts allocation roots correctly and reuses
 * their records, on one thread and on several at once. Each test notes the root count first, makes
 * owners as roots, compares what the profiler holds with what the owners imply, then deletes them
 * and expects the first count again. The later tests also read the roots report or watch the
 * profiler's own memory for growth. A thread-local size passes each owner its block size, so it
 * must be set on the thread that makes the owner, before the owner is made.
 */
#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The size of the block the next owner made on this thread allocates.
thread_local size_t tOwnerBytes = 16;

// A small owner that allocates one block while it is constructed.
struct SizedOwner
{
    SizedOwner() : buffer(malloc_internal(tOwnerBytes, 16, kMemDefault, 0, __FILE__, __LINE__)) {}
    // Frees with the same label the block was allocated with, so deleting an owner gives back both
    // of its allocations.
    ~SizedOwner() { free_alloc_internal(buffer, kMemDefault); }
    void* buffer;
};

AllocationRootReference* RootRecordOf(const void* block) { return get_root_reference(block, kMemDefault); }

// Makes count owners as roots named prefix + index, each owning 16 * (index % 7 + 1) bytes, and
// checks each root's names and total. False at the first wrong root.
bool MakeOwners(const std::string& prefix, size_t count, std::vector<SizedOwner*>& owners)
{
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = prefix + std::to_string(i);
        // Sizes cycle from 16 to 112 bytes: index 6 gives 112 and index 7 gives 16 again, so
        // neighbouring roots differ in total.
        const size_t bytes = 16 * (i % 7 + 1);
        tOwnerBytes = bytes;
        SizedOwner* owner = TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, "Objects", name.c_str());
        // Stored before the checks, so an owner that fails them is still in the list for the
        // caller to delete.
        owners.push_back(owner);
        const AllocationRootReference* root = RootRecordOf(owner);
        // The null test comes first because the later terms read through root. Owner and buffer
        // must share one record, hence two references and a total of both sizes: index 2 expects
        // sizeof(SizedOwner) + 48.
        if (root == nullptr || root != RootRecordOf(owner->buffer) || std::string(root->objectName.c_str()) != name ||
            std::string(root->areaName) != "Objects" || root->accumulatedSize.load() != sizeof(SizedOwner) + bytes ||
            root->referenceCount.load() != 2)
            return false;
    }
    return true;
}

void DeleteOwners(std::vector<SizedOwner*>& owners)
{
    for (SizedOwner* owner : owners)
        TOLVA_DELETE(owner, kMemDefault);
    // Emptied so the same vector can take the next batch without holding deleted pointers.
    owners.clear();
}

class MemoryProfilerRecords : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, which matters because the tests
    // dereference the profiler without checking it.
    void SetUp() override { ASSERT_NE(nullptr, GetMemoryProfiler()); }
};
}

TEST_F(MemoryProfilerRecords, RootsMadeAfterOthersWentAwayReuseTheirRecords)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    // Other roots may already exist in the process, so counts are compared with this starting
    // value and not with zero.
    const size_t roots = profiler.GetRootCount();
    std::vector<SizedOwner*> owners;
    ASSERT_TRUE(MakeOwners("first", 700, owners));
    EXPECT_EQ(roots + 700, profiler.GetRootCount());
    DeleteOwners(owners);
    EXPECT_EQ(roots, profiler.GetRootCount());

    // Read after the first batch is gone, so memory that batch made the profiler take is already
    // included. Any growth during the second batch then means its 700 records were not all reused.
    const size_t profilerBytes = GetMemoryManager().GetAllocatedMemory(kMemMemoryProfiler);
    ASSERT_TRUE(MakeOwners("second", 700, owners));
    EXPECT_EQ(roots + 700, profiler.GetRootCount());
    EXPECT_EQ(profilerBytes, GetMemoryManager().GetAllocatedMemory(kMemMemoryProfiler));
    DeleteOwners(owners);
    EXPECT_EQ(roots, profiler.GetRootCount());
}

TEST_F(MemoryProfilerRecords, RootsMadeAndReleasedOnManyThreadsAtOnceKeepTheirOwnRecords)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    const int kThreads = 4;
    // Each thread writes just its own element and the main thread reads them after the joins, so
    // no lock is needed.
    bool sound[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &sound] {
            bool ok = true;
            std::vector<SizedOwner*> owners;
            for (int round = 0; round < 20 && ok; ++round)
            {
                // Thread and round are part of the name, as in "thread2-5-17", so a record mixed
                // up with another thread's or an earlier round's shows as a wrong name.
                ok = MakeOwners("thread" + std::to_string(t) + "-" + std::to_string(round) + "-", 100, owners);
                DeleteOwners(owners);
            }
            sound[t] = ok;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(sound[t]) << "thread " << t;
    EXPECT_EQ(roots, profiler.GetRootCount());
}

namespace
{
const char kThreadArea[] = "ThreadOwners";

// The entries of the roots report whose area is kThreadArea, in report order.
AllocationRootInformationList ThreadAreaRoots(const MemoryProfiler& profiler)
{
    AllocationRootInformationList all;
    profiler.GetRootsInformation(all);
    AllocationRootInformationList found;
    for (const AllocationRootInformation& root : all)
    {
        if (root.areaName == kThreadArea)
            found.push_back(root);
    }
    return found;
}
}

TEST_F(MemoryProfilerRecords, RootsReportGivesEveryLiveRootInAddressOrderAfterThreadsMadeAndReleasedThem)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    const int kThreads = 4;
    // Indices divisible by 3 are released, so each thread keeps 200 of its 300 owners and 800 stay
    // alive in total.
    const size_t kOwners = 300;
    // Each thread makes its owners, releases every third one and keeps the rest.
    std::vector<SizedOwner*> kept[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &kept] {
            for (size_t i = 0; i < kOwners; ++i)
            {
                tOwnerBytes = 16 * (i % 7 + 1);
                SizedOwner* owner = TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, kThreadArea, ("t" + std::to_string(t) + "-" + std::to_string(i)).c_str());
                if (i % 3 == 0)
                    TOLVA_DELETE(owner, kMemDefault);
                else
                    kept[t].push_back(owner);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // What the report must say, worked out from the owners themselves.
    struct Expected
    {
        const void* record;
        std::string name;
        size_t size;
    };
    std::vector<Expected> expected;
    for (int t = 0; t < kThreads; ++t)
    {
        // Position in the kept list, which has no gaps, while i is the number the owner was made
        // with: i = 1, 2, 4 are found at index 0, 1, 2.
        size_t index = 0;
        for (size_t i = 0; i < kOwners; ++i)
        {
            if (i % 3 == 0)
                continue;
            expected.push_back({RootRecordOf(kept[t][index++]), "t" + std::to_string(t) + "-" + std::to_string(i), sizeof(SizedOwner) + 16 * (i % 7 + 1)});
        }
    }
    // The report is expected in order of record address, so sorting the same way lets the two
    // lists be compared entry by entry.
    std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) { return a.record < b.record; });

    EXPECT_EQ(roots + expected.size(), profiler.GetRootCount());
    const AllocationRootInformationList report = ThreadAreaRoots(profiler);
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(expected.size(), report.size());
    for (size_t i = 0; i < report.size(); ++i)
    {
        EXPECT_EQ(expected[i].name, report[i].objectName) << "entry " << i;
        EXPECT_EQ(expected[i].size, report[i].accumulatedSize) << "entry " << i;
    }

    // The main thread releases roots that the finished workers made, so the last counts cover
    // release on another thread too.
    for (std::vector<SizedOwner*>& owners : kept)
        DeleteOwners(owners);
    EXPECT_EQ(roots, profiler.GetRootCount());
    EXPECT_TRUE(ThreadAreaRoots(profiler).empty());
}

TEST_F(MemoryProfilerRecords, RootsReportReadWhileThreadsMakeAndReleaseRootsIsExactOnceTheyStop)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    const int kThreads = 3;
    std::atomic<int> running{kThreads};
    std::vector<SizedOwner*> kept[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &kept, &running] {
            for (int round = 0; round < 40; ++round)
            {
                std::vector<SizedOwner*> owners;
                for (int i = 0; i < 50; ++i)
                {
                    tOwnerBytes = 32;
                    owners.push_back(TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, kThreadArea, "churn"));
                }
                // One owner of each 50 survives its round, leaving 40 per thread and 120 in all
                // for the exact check at the end.
                kept[t].push_back(owners.back());
                owners.pop_back();
                DeleteOwners(owners);
            }
            running.fetch_sub(1);
        });
    }
    // Reports read meanwhile hold only roots of this area that were alive at some point: whole
    // owners or owners being made or released, never more than an owner's bytes.
    size_t reads = 0;
    // The second condition makes sure at least one report is read even if the workers finish
    // before the loop starts.
    while (running.load() != 0 || reads == 0)
    {
        for (const AllocationRootInformation& root : ThreadAreaRoots(profiler))
            EXPECT_LE(root.accumulatedSize, sizeof(SizedOwner) + 32);
        ++reads;
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(roots + kThreads * 40, profiler.GetRootCount());
    const AllocationRootInformationList report = ThreadAreaRoots(profiler);
    ASSERT_EQ(size_t(kThreads * 40), report.size());
    for (const AllocationRootInformation& root : report)
    {
        EXPECT_STREQ("churn", root.objectName);
        EXPECT_EQ(sizeof(SizedOwner) + 32, root.accumulatedSize);
    }
    for (std::vector<SizedOwner*>& owners : kept)
        DeleteOwners(owners);
    EXPECT_EQ(roots, profiler.GetRootCount());
}

namespace
{
// The calling thread's first owner makes its root stack (profiler memory of its own).
void MakeThreadsRootStack()
{
    TOLVA_DELETE(TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, "Objects", "stack"), kMemDefault);
}
}

TEST_F(MemoryProfilerRecords, RecordsAThreadTookForItselfServeOtherThreadsOnceItCleansUp)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    MemoryManager& manager = GetMemoryManager();
    const size_t roots = profiler.GetRootCount();
    // The first worker makes owners until it needs a new chunk of records, whose other records
    // are then its own; it releases every owner and cleans up.
    size_t made = 0;
    std::thread first([&] {
        std::vector<SizedOwner*> owners;
        // Must come before the byte count is read; otherwise the root stack's own memory would
        // look like a new chunk and end the loop after one owner.
        MakeThreadsRootStack();
        const size_t before = manager.GetAllocatedMemory(kMemMemoryProfiler);
        // Stops right after the owner that made profiler memory grow. The cap ends the loop if it
        // never grows, and the assertion after the join then reports that.
        while (manager.GetAllocatedMemory(kMemMemoryProfiler) == before && owners.size() < 100000)
            owners.push_back(TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, "Objects", "first"));
        // Saved before DeleteOwners empties the vector.
        made = owners.size();
        DeleteOwners(owners);
        // Runs on the worker itself and after its owners are deleted, so the records they gave up
        // are among those handed on.
        profiler.ThreadCleanup();
    });
    first.join();
    ASSERT_LT(made, size_t(100000));
    EXPECT_EQ(roots, profiler.GetRootCount());

    // A second worker finds those owners' records and the rest of that chunk free: 255 more
    // owners than the first made need no new chunk.
    std::thread second([&] {
        std::vector<SizedOwner*> owners;
        MakeThreadsRootStack();
        const size_t profilerBytes = manager.GetAllocatedMemory(kMemMemoryProfiler);
        // The first worker's last owner used one record of the new chunk, and the extra 255 owners
        // take up the others. If it made 10 owners, this makes 265.
        EXPECT_TRUE(MakeOwners("s", made + 255, owners));
        EXPECT_EQ(profilerBytes, manager.GetAllocatedMemory(kMemMemoryProfiler));
        EXPECT_EQ(roots + made + 255, profiler.GetRootCount());
        DeleteOwners(owners);
    });
    second.join();
    EXPECT_EQ(roots, profiler.GetRootCount());
}
