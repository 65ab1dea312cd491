/*
 * Checks that blocks are charged to the right root as objects are made as roots, roots are pushed
 * and popped, blocks are reallocated or reassigned, and the profiler is absent. The tests share
 * the process-wide profiler and the thread's root stack, so each one pops what it pushed and
 * deletes its owners before it ends. Expected totals are built from requested sizes, not usable
 * ones.
 */
#include "Runtime/Allocator/AllocationRoots.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// An object whose constructor allocates: what it allocates belongs to it when made as a root.
struct Owner
{
    // Makes two allocations of known size, 1000 bytes for the buffer and 50 ints for the list, so
    // that a test can predict the root's total.
    Owner() : buffer(malloc_internal(1000, 16, kMemDefault, 0, __FILE__, __LINE__)), list(kMemDynamicArray) { list.resize_initialized(50); }
    ~Owner() { free_alloc_internal(buffer, kMemDefault); }
    void* buffer;
    dynamic_array<int> list;
};

AllocationRootReference* RootOf(const void* block) { return get_root_reference(block, kMemDefault); }

class AllocationRoots : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, which matters because the bodies use
    // the profiler without a null check.
    void SetUp() override { ASSERT_NE(nullptr, GetMemoryProfiler()); }
};
}

TEST_F(AllocationRoots, ObjectMadeAsRootOwnsWhatItsConstructorAllocates)
{
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const size_t roots = profiler.GetRootCount();
    Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner");
    ASSERT_NE(nullptr, owner);
    // The root is current only while the constructor runs; afterwards the stack is as it was
    // before.
    EXPECT_EQ(nullptr, get_current_allocation_root_reference_internal());

    AllocationRootReference* root = RootOf(owner);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(roots + 1, profiler.GetRootCount());
    EXPECT_STREQ("Objects", root->areaName);
    EXPECT_EQ("Owner", std::string(root->objectName.c_str()));
    EXPECT_EQ(root, RootOf(owner->buffer));
    EXPECT_EQ(root, owner->list.get_label().rootReference);
    // Three blocks hold the root: the Owner itself, its buffer and the list's storage. With 4-byte
    // ints their total is sizeof(Owner) + 1000 + 200.
    EXPECT_EQ(3, root->referenceCount.load());
    EXPECT_EQ(sizeof(Owner) + 1000 + 50 * sizeof(int), root->accumulatedSize.load());

    // A reallocated block keeps its root.
    owner->buffer = realloc_internal(owner->buffer, 4000, 16, kMemDefault, 0, __FILE__, __LINE__);
    EXPECT_EQ(root, RootOf(owner->buffer));
    // The old 1000 bytes leave the total and the new 4000 enter it; adding without removing would
    // give 5000.
    EXPECT_EQ(sizeof(Owner) + 4000 + 50 * sizeof(int), root->accumulatedSize.load());

    TOLVA_DELETE(owner, kMemDefault);
    EXPECT_EQ(roots, profiler.GetRootCount());
}

// Of the three attempts after the owner is made, the second is refused because its root is already
// on top, and the forced third stacks the same root again. Two entries therefore need two pops.
TEST_F(AllocationRoots, PushWithoutForceSkipsTheCurrentRoot)
{
    Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner");
    EXPECT_TRUE(push_allocation_root(owner, nullptr, false));
    EXPECT_EQ(RootOf(owner), get_current_allocation_root_reference_internal());
    EXPECT_FALSE(push_allocation_root(owner, nullptr, false));
    EXPECT_TRUE(push_allocation_root(owner, nullptr, true));
    pop_allocation_root();
    pop_allocation_root();
    EXPECT_EQ(nullptr, get_current_allocation_root_reference_internal());
    TOLVA_DELETE(owner, kMemDefault);
}

TEST_F(AllocationRoots, TenthPushGrowsTheStackAndKeepsOrder)
{
    std::vector<Owner*> owners;
    // All owners are made before the first push, so each is a root of its own and none is built
    // under another's root.
    for (int i = 0; i < 12; ++i)
        owners.push_back(TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner"));
    for (Owner* owner : owners)
        ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    // Pops run from the last owner to the first; a root lost or swapped when the stack's storage
    // grows would show up at its index.
    for (int i = 11; i >= 0; --i)
    {
        EXPECT_EQ(RootOf(owners[i]), get_current_allocation_root_reference_internal()) << i;
        pop_allocation_root();
    }
    EXPECT_EQ(nullptr, get_current_allocation_root_reference_internal());
    for (Owner* owner : owners)
        TOLVA_DELETE(owner, kMemDefault);
}

TEST_F(AllocationRoots, TemporaryAndProfilerLabelsNeverTakeTheCurrentRoot)
{
    Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner");
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    AllocationRootReference* root = get_current_allocation_root_reference_internal();
    // These labels come back without a root although one is pushed, while kMemTexture just below
    // picks it up.
    for (MemLabelId label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow})
        EXPECT_EQ(nullptr, SetCurrentMemoryOwner(label).rootReference) << label.identifier;
    EXPECT_EQ(root, SetCurrentMemoryOwner(kMemTexture).rootReference);

    void* profilerBlock = malloc_internal(64, 16, kMemMemoryProfiler, 0, __FILE__, __LINE__);
    EXPECT_EQ(nullptr, get_root_reference(profilerBlock, kMemMemoryProfiler));
    void* regular = malloc_internal(64, 16, kMemTexture, 0, __FILE__, __LINE__);
    EXPECT_EQ(root, get_root_reference(regular, kMemTexture));
    {
        // Pushes a null root over the owner's, so the block made in this scope has none; leaving
        // the scope uncovers the owner's root again.
        AutoHideAllocationRoot hidden;
        void* hiddenBlock = malloc_internal(64, 16, kMemTexture, 0, __FILE__, __LINE__);
        EXPECT_EQ(nullptr, get_root_reference(hiddenBlock, kMemTexture));
        free_alloc_internal(hiddenBlock, kMemTexture);
    }
    pop_allocation_root();
    free_alloc_internal(profilerBlock, kMemMemoryProfiler);
    // This block still carries the owner's root after the pop, so it is freed before the owner
    // that root belongs to.
    free_alloc_internal(regular, kMemTexture);
    TOLVA_DELETE(owner, kMemDefault);
}

TEST_F(AllocationRoots, ReassignMovesABlockBetweenRoots)
{
    Owner* first = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "First");
    Owner* second = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Second");
    const size_t secondSize = RootOf(second)->accumulatedSize.load();
    // The buffer was requested with 1000 bytes, so exactly 1000 move to the second root although
    // the first object still owns the pointer.
    reassign_allocation_root(first->buffer, kMemDefault, RootOf(second));
    EXPECT_EQ(RootOf(second), RootOf(first->buffer));
    EXPECT_EQ(secondSize + 1000, RootOf(second)->accumulatedSize.load());
    // A null root only takes the block off its current one, which brings the second total back to
    // where it started.
    set_root_reference(first->buffer, 1000, kMemDefault, nullptr);
    EXPECT_EQ(nullptr, RootOf(first->buffer));
    EXPECT_EQ(secondSize, RootOf(second)->accumulatedSize.load());
    TOLVA_DELETE(first, kMemDefault);
    TOLVA_DELETE(second, kMemDefault);
}

TEST_F(AllocationRoots, WithoutProfilerNothingIsPushedOrFound)
{
    // The profiler is destroyed in a forked child, so the other tests in this process keep theirs.
    const pid_t child = fork();
    if (child == 0)
    {
        DestroyMemoryProfiler();
        void* block = malloc_internal(64, 16, kMemDefault, 0, __FILE__, __LINE__);
        // A failed expectation in the child would not reach the parent's test result, so the
        // checks are folded into one flag and handed over as the exit status. _exit skips the exit
        // handlers and stream flushing inherited from the parent.
        const bool sound = !push_allocation_root(block, nullptr, true) && get_current_allocation_root_reference_internal() == nullptr &&
                           SetCurrentMemoryOwner(kMemDefault).rootReference == nullptr && get_root_reference(block, kMemDefault) == nullptr;
        _exit(sound ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal fails WIFEXITED, so a crash counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
