#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// The memory manager makes the memory profiler once its allocators are set up.
class MemoryProfilerEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeMemory(); }
};
testing::Environment* const gMemoryProfilerEnvironment = testing::AddGlobalTestEnvironment(new MemoryProfilerEnvironment);

void* Allocate(size_t size, MemLabelId label = kMemDefault) { return malloc_internal(size, 16, label, 0, __FILE__, __LINE__); }
void Free(void* block) { free_alloc_internal(block, kMemDefault); }

AllocationRootReference* RootOf(const void* block) { return get_root_reference(block, kMemDefault); }

// A block of its own made the root of a new owner.
void* NewOwner(size_t size, const char* name)
{
    void* block = Allocate(size);
    assign_allocation_root(block, size, kMemDefault, "MemoryProfilerTests", name);
    return block;
}

bool ReportHasRoot(const char* objectName)
{
    AllocationRootInformationList roots;
    GetMemoryProfiler()->GetRootsInformation(roots);
    return std::any_of(roots.begin(), roots.end(), [&](const AllocationRootInformation& root) {
        return std::string(root.areaName) == "MemoryProfilerTests" && std::string(root.objectName) == objectName;
    });
}

// Runs body in a child process and answers whether it exited with 0.
template<class Body>
bool InChildProcess(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Pushes the owner's root (forced, so one owner fills the stack) count times; the capacity seen
// after each push, in order.
std::vector<size_t> CapacitiesWhilePushing(const void* owner, int count)
{
    std::vector<size_t> capacities;
    for (int i = 0; i < count; ++i)
    {
        if (!push_allocation_root(owner, nullptr, true))
            break;
        capacities.push_back(GetMemoryProfiler()->GetRootStackCapacity());
    }
    for (size_t i = 0; i < capacities.size(); ++i)
        pop_allocation_root();
    return capacities;
}

class MemoryProfilerTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        ASSERT_NE(nullptr, GetMemoryProfiler());
    }
};
}

TEST_F(MemoryProfilerTest, AnOwnersNameIsReportedAsGivenWhereverItsTextLives)
{
    // A literal's text lasts with the program and is reported from where it is; a name in a
    // buffer the caller then changes or frees (on the stack, on the heap, in writable static data)
    // is reported as it was when the owner was made. Each name names two owners: a block made a
    // root afterwards, and one the root-making operator new makes and pushes.
    static char sWritableName[] = "static buffer";
    char stackName[] = "stack buffer";
    char* heapName = static_cast<char*>(Allocate(16));
    std::strcpy(heapName, "heap buffer");
    struct Case
    {
        const char* name;
        std::string reported;
        bool borrowed;
    };
    const Case cases[] = {{"literal name", "literal name", true}, {"", "", true}, {sWritableName, "static buffer", false},
                          {stackName, "stack buffer", false}, {heapName, "heap buffer", false}};
    std::vector<void*> owners;
    for (const Case& test : cases)
    {
        EXPECT_EQ(test.borrowed, RootObjectName::LastsWithTheProgram(test.name)) << test.reported;
        owners.push_back(NewOwner(32, test.name));
        owners.push_back(operator new(48, kMemDefault, 16, "MemoryProfilerTests", test.name, __FILE__, __LINE__));
        pop_allocation_root();
    }
    std::strcpy(sWritableName, "changed");
    std::strcpy(stackName, "changed");
    std::strcpy(heapName, "changed");
    Free(heapName);
    for (size_t i = 0; i < owners.size(); ++i)
    {
        const Case& test = cases[i / 2];
        const AllocationRootReference* root = RootOf(owners[i]);
        ASSERT_NE(nullptr, root) << test.reported << i;
        EXPECT_EQ(test.reported, root->objectName.c_str()) << i;
        EXPECT_EQ(test.borrowed, root->objectName.c_str() == test.name) << test.reported << i;
        EXPECT_TRUE(ReportHasRoot(test.reported.c_str())) << test.reported;
    }
    void* unnamed = Allocate(32);
    assign_allocation_root(unnamed, 32, kMemDefault, "MemoryProfilerTests", nullptr);
    EXPECT_STREQ("", RootOf(unnamed)->objectName.c_str());
    Free(unnamed);
    for (void* owner : owners)
        Free(owner);
    EXPECT_FALSE(ReportHasRoot("literal name"));
    EXPECT_FALSE(ReportHasRoot("stack buffer"));
}

TEST_F(MemoryProfilerTest, AThreadThatPushesGetsAStackOfTenThatDoublesAtItsTenthPush)
{
    void* owner = NewOwner(64, "StackOwner");
    bool nullPushed = true;
    size_t capacityAfterNullPush = 1;
    std::vector<size_t> capacities;
    std::thread([&] {
        nullPushed = push_allocation_root(nullptr, nullptr, true);
        capacityAfterNullPush = GetMemoryProfiler()->GetRootStackCapacity();
        capacities = CapacitiesWhilePushing(owner, 12);
        GetMemoryProfiler()->ThreadCleanup();
    }).join();
    EXPECT_FALSE(nullPushed);
    EXPECT_EQ(0u, capacityAfterNullPush);
    // Ten entries with the null bottom: the ninth push fills the ninth of the ten, the tenth
    // would fill the last one and doubles first.
    const std::vector<size_t> expected = {10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 20, 20};
    EXPECT_EQ(expected, capacities);
    Free(owner);
}

TEST_F(MemoryProfilerTest, TheThreadThatMakesTheProfilerHasAStackOfTwentyThatDoublesAtItsTwentiethPush)
{
    EXPECT_TRUE(InChildProcess([] {
        DestroyMemoryProfiler();
        CreateMemoryProfiler();
        if (GetMemoryProfiler() == nullptr || GetMemoryProfiler()->GetRootStackCapacity() != 20)
            return false;
        void* owner = NewOwner(64, "MainStackOwner");
        const std::vector<size_t> capacities = CapacitiesWhilePushing(owner, 21);
        std::vector<size_t> expected(19, 20);
        expected.insert(expected.end(), {40, 40});
        return capacities == expected;
    }));
}

TEST_F(MemoryProfilerTest, ARootCountsItsBlockAndWhatIsChargedToItUntilItsLastBlockGoes)
{
    void* owner = NewOwner(100, "Counted");
    AllocationRootReference* root = RootOf(owner);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(100u, root->accumulatedSize.load());

    // 30 bytes through the thread's root stack, 20 through a label that names the root.
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    void* thirty = Allocate(30);
    void* temporary = Allocate(40, kMemTempAlloc);   // temporary labels take no current root
    pop_allocation_root();
    void* twenty = Allocate(20, CreateMemLabel(kMemDefault, root));
    EXPECT_EQ(root, RootOf(thirty));
    EXPECT_EQ(root, RootOf(twenty));
    EXPECT_EQ(150u, GetMemoryProfiler()->GetRootSize(owner));
    EXPECT_EQ(3, root->referenceCount.load());
    free_alloc_internal(temporary, kMemTempAlloc);

    Free(thirty);
    EXPECT_EQ(120u, GetMemoryProfiler()->GetRootSize(owner));
    EXPECT_TRUE(ReportHasRoot("Counted"));
    Free(owner);
    EXPECT_TRUE(ReportHasRoot("Counted"));    // the 20-byte block still holds it
    Free(twenty);
    EXPECT_FALSE(ReportHasRoot("Counted"));
}

size_t ReportedSize(const char* objectName)
{
    AllocationRootInformationList roots;
    GetMemoryProfiler()->GetRootsInformation(roots);
    for (const AllocationRootInformation& root : roots)
    {
        if (std::string(root.areaName) == "MemoryProfilerTests" && std::string(root.objectName) == objectName)
            return root.accumulatedSize;
    }
    return 0;
}

TEST_F(MemoryProfilerTest, WhatAThreadChargesUnderItsPushedRootCountsBeforeThePop)
{
    void* owner = NewOwner(100, "Pending");
    AllocationRootReference* root = RootOf(owner);
    ASSERT_NE(nullptr, root);
    // Another thread reads the root's size and report while this one has the root pushed (made
    // first: whatever this thread allocates while the root is pushed is charged to it).
    std::promise<void> charged;
    std::promise<std::pair<size_t, size_t>> seen;
    std::future<std::pair<size_t, size_t>> seenElsewhere = seen.get_future();
    std::thread reader([&] {
        charged.get_future().wait();
        seen.set_value({GetMemoryProfiler()->GetRootSize(owner), ReportedSize("Pending")});
    });
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    void* thirty = Allocate(30);
    void* fifty = Allocate(50);
    Free(thirty);
    // 100 + 30 + 50 - 30, seen from this thread and from the other one.
    const size_t seenHere = GetMemoryProfiler()->GetRootSize(owner);
    charged.set_value();
    const bool answered = seenElsewhere.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    pop_allocation_root();
    reader.join();
    EXPECT_EQ(150u, seenHere);
    ASSERT_TRUE(answered);
    const std::pair<size_t, size_t> elsewhere = seenElsewhere.get();
    EXPECT_EQ(150u, elsewhere.first);
    EXPECT_EQ(150u, elsewhere.second);
    // After the pop the root holds it all itself: its own block and the fifty-byte one.
    EXPECT_EQ(150u, root->accumulatedSize.load());
    EXPECT_EQ(2, root->referenceCount.load());
    Free(fifty);
    Free(owner);
    EXPECT_FALSE(ReportHasRoot("Pending"));
}

TEST_F(MemoryProfilerTest, HundredsOfSmallBlocksChargedAndFreedUnderAPushedRootAddUpExactly)
{
    // More blocks than one account's batch of references, of every small size, half of them
    // freed at once (so that the thread's small-block cache serves the next ones) and half kept.
    void* owner = NewOwner(64, "ManySmall");
    AllocationRootReference* root = RootOf(owner);
    ASSERT_NE(nullptr, root);
    std::vector<void*> kept;
    kept.reserve(300);
    size_t keptBytes = 0;
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    for (size_t i = 0; i < 300; ++i)
    {
        const size_t size = 1 + (i * 37) % 256;
        void* block = Allocate(size);
        if (i % 2 == 0)
        {
            Free(block);
            continue;
        }
        kept.push_back(block);
        keptBytes += size;
    }
    const size_t whilePushed = GetMemoryProfiler()->GetRootSize(owner);
    pop_allocation_root();
    EXPECT_EQ(64 + keptBytes, whilePushed);
    EXPECT_EQ(64 + keptBytes, root->accumulatedSize.load());
    EXPECT_EQ(int(1 + kept.size()), root->referenceCount.load());
    for (void* block : kept)
    {
        EXPECT_EQ(root, RootOf(block));
        Free(block);
    }
    EXPECT_EQ(64u, GetMemoryProfiler()->GetRootSize(owner));
    Free(owner);
    EXPECT_FALSE(ReportHasRoot("ManySmall"));
}

TEST_F(MemoryProfilerTest, AnOwnerFreedWhileItsRootIsPushedAndChargedGoesAtThePop)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    void* owner = NewOwner(40, "FreedWhilePushed");
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    Free(Allocate(10));
    Free(owner);
    // The thread's account of the root still holds it: charges may still come until the pop.
    // (Counted, not reported: a report would allocate under the pushed root.)
    EXPECT_EQ(roots + 1, profiler.GetRootCount());
    pop_allocation_root();
    EXPECT_EQ(roots, profiler.GetRootCount());
    EXPECT_FALSE(ReportHasRoot("FreedWhilePushed"));
}

TEST_F(MemoryProfilerTest, ABlockWithoutRootHasRootSizeZero)
{
    void* plain = Allocate(64);
    EXPECT_EQ(0u, GetMemoryProfiler()->GetRootSize(plain));
    EXPECT_EQ(0u, GetMemoryProfiler()->GetRootSize(nullptr));
    Free(plain);
}

TEST_F(MemoryProfilerTest, RelatedMemoryAddsUpAndAReleaseWithoutEntryIsAnError)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    int owner = 0;
    profiler.AddRelatedMemory(&owner, 4096);
    profiler.AddRelatedMemory(&owner, 1024);
    EXPECT_EQ(5120u, profiler.GetRelatedMemorySize(&owner));
    profiler.RemoveRelatedMemory(&owner, 5120);
    EXPECT_EQ(0u, profiler.GetRelatedMemorySize(&owner));
    EXPECT_EQ(0u, ConsoleLinesContaining("Id not found in map"));
    profiler.RemoveRelatedMemory(&owner, 5120);
    EXPECT_EQ(1u, ConsoleLinesContaining("Id not found in map"));
    EXPECT_EQ(0u, profiler.GetRelatedMemorySize(&owner));
}

TEST_F(MemoryProfilerTest, EightThreadsMakeChargeAndReleaseRootsAtOnce)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    const int kThreads = 8;
    const int kOwnersPerThread = 300;
    int wrong[kThreads] = {};
    // A reader walks the roots, and the threads' accounts, all the while.
    std::atomic<bool> done{false};
    std::thread reader([&done] {
        while (!done.load())
        {
            AllocationRootInformationList information;
            GetMemoryProfiler()->GetRootsInformation(information);
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &wrong] {
            std::vector<void*> owners, charged;
            for (int i = 0; i < kOwnersPerThread; ++i)
            {
                const size_t own = 16 * size_t(t + 1), extra = 8 * size_t(i % 5 + 1);
                void* owner = NewOwner(own, ("thread" + std::to_string(t)).c_str());
                push_allocation_root(owner, nullptr, false);
                void* block = Allocate(extra);
                pop_allocation_root();
                if (RootOf(block) != RootOf(owner) || GetMemoryProfiler()->GetRootSize(owner) != own + extra)
                    ++wrong[t];
                owners.push_back(owner);
                charged.push_back(block);
            }
            // Half the owners go before their charged block, half after.
            for (size_t i = 0; i < owners.size(); ++i)
            {
                Free(i % 2 == 0 ? owners[i] : charged[i]);
                Free(i % 2 == 0 ? charged[i] : owners[i]);
            }
            GetMemoryProfiler()->ThreadCleanup();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    done.store(true);
    reader.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, wrong[t]) << "thread " << t;
    EXPECT_EQ(roots, profiler.GetRootCount());
}

TEST_F(MemoryProfilerTest, RecordsOfOwnersAThreadFreesComeBackAWholeBatchAtATimeAndAllWhenItEnds)
{
    // A thread frees 2 × 64 + 10 owners made on this thread and keeps running: the root count is
    // back at once, and a thread that makes owners next gets the records of the first 128 of them
    // (the freeing thread's two batches, the latest on the shared list). Once the freeing thread
    // ends, the last 10 follow.
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t kBatch = 64, kOwners = 2 * kBatch + 10;
    const size_t roots = profiler.GetRootCount();
    std::vector<void*> owners;
    std::vector<const AllocationRootReference*> records;
    for (size_t i = 0; i < kOwners; ++i)
    {
        owners.push_back(NewOwner(48, "FreedElsewhere"));
        records.push_back(RootOf(owners.back()));
        ASSERT_NE(nullptr, records.back());
    }
    ASSERT_EQ(roots + kOwners, profiler.GetRootCount());
    std::sort(records.begin(), records.end());

    // Makes count owners on a new thread and tells how many of their records are among records;
    // the owners stay until release is called.
    std::vector<void*> made;
    auto makeOnNewThread = [&](size_t count) {
        size_t reused = 0;
        std::thread([&] {
            for (size_t i = 0; i < count; ++i)
            {
                made.push_back(NewOwner(32, "MadeAfter"));
                reused += std::binary_search(records.begin(), records.end(), RootOf(made.back())) ? 1 : 0;
            }
            GetMemoryProfiler()->ThreadCleanup();
        }).join();
        return reused;
    };

    std::atomic<int> step{0};
    std::thread freeing([&] {
        for (void* owner : owners)
            Free(owner);
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        GetMemoryProfiler()->ThreadCleanup();
    });
    while (step.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(roots, profiler.GetRootCount());
    EXPECT_EQ(2 * kBatch, makeOnNewThread(2 * kBatch));
    step = 2;
    freeing.join();
    EXPECT_EQ(kOwners - 2 * kBatch, makeOnNewThread(kOwners - 2 * kBatch));
    EXPECT_EQ(roots + kOwners, profiler.GetRootCount());
    for (void* owner : made)
        Free(owner);
    EXPECT_EQ(roots, profiler.GetRootCount());
}
