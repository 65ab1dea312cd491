#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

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
        const size_t bytes = 16 * (i % 7 + 1);
        tOwnerBytes = bytes;
        SizedOwner* owner = TOLVA_NEW_AS_ROOT(SizedOwner, kMemDefault, "Objects", name.c_str());
        owners.push_back(owner);
        const AllocationRootReference* root = RootRecordOf(owner);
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
    owners.clear();
}

class MemoryProfilerRecords : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(nullptr, GetMemoryProfiler()); }
};
}

TEST_F(MemoryProfilerRecords, RootsMadeAfterOthersWentAwayReuseTheirRecords)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    std::vector<SizedOwner*> owners;
    ASSERT_TRUE(MakeOwners("first", 700, owners));
    EXPECT_EQ(roots + 700, profiler.GetRootCount());
    DeleteOwners(owners);
    EXPECT_EQ(roots, profiler.GetRootCount());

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
    bool sound[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &sound] {
            bool ok = true;
            std::vector<SizedOwner*> owners;
            for (int round = 0; round < 20 && ok; ++round)
            {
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
