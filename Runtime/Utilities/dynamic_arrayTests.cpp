/*
 * Checks dynamic_array's growth, editing, ownership and memory accounting. The plain tests compare
 * contents and capacities after each operation, since the capacity shows whether a call allocated
 * exactly or doubled. The accounting tests ask the memory manager and profiler what a label or
 * owning root is charged. Tests that need the log run their body in a child through
 * CaptureLogInChild and search the text it returns, so values from inside the body reach the
 * checks by being printed.
 */
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TestFixtures/MemoryTestSupport.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class MemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeMemory(); }
};
// Registered during static initialization, so gtest calls SetUp before the first test runs and the
// arrays find the memory manager ready. gtest takes ownership of the environment.
testing::Environment* const gMemoryEnvironment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);

struct Owner
{
    int value = 0;
};

std::vector<int> Contents(const dynamic_array<int>& array) { return std::vector<int>(array.begin(), array.end()); }

// The allocation log's line of the block of that many bytes ("" when none was logged).
std::string LoggedBlock(const std::string& log, size_t bytes)
{
    // The byte count is matched together with the text that follows it, so the same digits
    // elsewhere in the log do not count.
    const size_t at = log.find(std::to_string(bytes) + "\tTotal: ");
    if (at == std::string::npos)
        return "";
    return log.substr(at, log.find('\n', at) - at);
}

std::string Place(const std::string& logged) { return logged.substr(logged.rfind(" in ") + 4); }
}

TEST(dynamic_array, PushBackDoublesFromOne)
{
    dynamic_array<int> array;
    EXPECT_EQ(nullptr, array.data());
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    // An empty array grows to 1. After that a full array doubles: the fifth element takes it from
    // 4 to 8 and the ninth from 8 to 16.
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Contents(array));
}

TEST(dynamic_array, StorageIsChargedToItsLabelWithItsAlignment)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t before = manager.GetAllocatedMemory(kMemPhysics);
    {
        dynamic_array<char, 64> array(kMemPhysics);
        array.resize_uninitialized(1000);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % 64);
        // The storage is exactly the 1000 bytes asked for, because a resize reserves n and does
        // not double.
        EXPECT_EQ(before + 1000, manager.GetAllocatedMemory(kMemPhysics));
        // Asking for less than the array already holds does nothing; reserve never shrinks.
        array.reserve(10);
        EXPECT_EQ(1000u, array.capacity());
    }
    EXPECT_EQ(before, manager.GetAllocatedMemory(kMemPhysics));
}

TEST(dynamic_array, InsertingAnEmptyRangeOfAnArrayThatNeverHeldAnythingChangesNothing)
{
    // Both arrays have no storage: the range's pointers are null (a sanitized build halts on a
    // copy from null).
    dynamic_array<int> array;
    const dynamic_array<int> empty;
    EXPECT_EQ(array.end(), array.insert(array.end(), empty.begin(), empty.end()));
    EXPECT_EQ(0u, array.size());
    EXPECT_EQ(0u, array.capacity());
}

TEST(dynamic_array, InsertEraseAndAssign)
{
    dynamic_array<int> array;
    const int first[] = {1, 2, 3};
    const int middle[] = {7, 8};
    array.assign(first, first + 3);
    // assign reserves just what it needs, so three elements give a capacity of 3.
    EXPECT_EQ(3u, array.capacity());
    int* inserted = array.insert(array.begin() + 1, middle, middle + 2);
    EXPECT_EQ(array.begin() + 1, inserted);
    EXPECT_EQ((std::vector<int>{1, 7, 8, 2, 3}), Contents(array));
    // Five elements were needed and twice the old capacity is 6, so the larger number wins.
    EXPECT_EQ(6u, array.capacity());
    // The sixth element fits the capacity of 6, so this insertion moves no storage.
    array.insert(array.end(), 9);
    EXPECT_EQ(array.begin() + 1, array.erase(array.begin() + 1, array.begin() + 3));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 9}), Contents(array));
    array.erase(array.begin());
    EXPECT_EQ((std::vector<int>{2, 3, 9}), Contents(array));
    // Growing from 3 to 5 stays within the capacity and fills the two new slots with int(), which
    // is 0.
    array.resize_initialized(5);
    EXPECT_EQ((std::vector<int>{2, 3, 9, 0, 0}), Contents(array));
    // Assigning part of itself is overlap-safe.
    array.assign(array.begin() + 1, array.end());
    EXPECT_EQ((std::vector<int>{3, 9, 0, 0}), Contents(array));
}

TEST(dynamic_array, ErasingNothingTouchesNoStorage)
{
    // An array that never had storage has null iterators: erasing an empty range moves nothing.
    dynamic_array<int> never;
    EXPECT_EQ(never.end(), never.erase(never.begin(), never.end()));
    EXPECT_TRUE(never.empty());

    dynamic_array<int> array;
    array.push_back(4);
    // Here the storage exists but the range ends at end(), so there is no tail to move.
    EXPECT_EQ(array.end(), array.erase(array.end(), array.end()));
    EXPECT_EQ(array.begin(), array.erase(array.begin()));
    EXPECT_TRUE(array.empty());
    // Erasing the last element leaves the storage in place with a size of 0, so begin() and end()
    // are equal but not null.
    EXPECT_EQ(array.end(), array.erase(array.begin(), array.end()));
}

TEST(dynamic_array, ExternalMemoryIsViewedNotOwned)
{
    int external[4] = {4, 5, 6, 7};
    {
        dynamic_array<int> array;
        array.assign_external(external, external + 4);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(external, array.data());
        // The top bit that marks a view is masked out, so the capacity reads as the number of
        // viewed elements.
        EXPECT_EQ(4u, array.capacity());
        array[0] = 40;
    }
    // The write went straight to the viewed memory, and destroying the array left that memory
    // alone.
    EXPECT_EQ(40, external[0]);

    dynamic_array<int> array;
    array.assign_external(external, external + 4);
    // The view is full at 4 elements, so the push needs 5 and reserves 8. The four viewed values
    // are copied into a new block, and storing the plain capacity clears the view bit, which makes
    // the array the owner.
    array.push_back(8);
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(external, array.data());
    EXPECT_EQ((std::vector<int>{40, 5, 6, 7, 8}), Contents(array));
    EXPECT_EQ(8u, array.capacity());
    EXPECT_EQ(7, external[3]);
}

TEST(dynamic_array, CopiesTakeTheCurrentOwnerWhenTheSourceHasNone)
{
    Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner");
    AllocationRootReference* root = get_root_reference(owner, kMemDefault);
    ASSERT_NE(nullptr, root);
    dynamic_array<int> plain(kMemAI);
    plain.push_back(1);
    dynamic_array<int> rooted(CreateMemLabel(kMemAI, root));
    rooted.push_back(2);

    // While this root is pushed, a label without an owner picks it up in the constructor. The
    // copies have to be made before the pop below.
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    dynamic_array<int> plainCopy(plain);
    dynamic_array<int> rootedCopy(rooted);
    pop_allocation_root();
    // The copy keeps the source's identifier and gains the pushed root, while the source's own
    // label is unchanged.
    EXPECT_EQ(MemLabelIdentifier_AI, plainCopy.get_label().identifier);
    EXPECT_EQ(root, plainCopy.get_label().rootReference);
    EXPECT_EQ(nullptr, plain.get_label().rootReference);
    EXPECT_EQ(root, rootedCopy.get_label().rootReference);
    // A copy reserves the source's size, not its capacity.
    EXPECT_EQ(1u, plainCopy.capacity());
    EXPECT_EQ(2, rootedCopy[0]);
    plainCopy = dynamic_array<int>(kMemAI);
    rootedCopy.swap(plainCopy);
    TOLVA_DELETE(owner, kMemDefault);
}

TEST(dynamic_array, ResizeInitializedTakesTheLabelOnlyWithoutStorage)
{
    dynamic_array<int> fresh;
    // With no storage yet, the label is replaced before the first block is allocated, so the block
    // is charged to it.
    fresh.resize_initialized(3, kMemTerrain);
    EXPECT_EQ(MemLabelIdentifier_Terrain, fresh.get_label().identifier);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Contents(fresh));
    // The existing block belongs to the first label and must be freed with it, so a label passed
    // now is ignored even though the array grows.
    fresh.resize_initialized(6, kMemAudio);
    EXPECT_EQ(MemLabelIdentifier_Terrain, fresh.get_label().identifier);
    EXPECT_EQ(6u, fresh.size());
}

TEST(dynamic_array, OutOfMemoryIsReportedByTheMemoryManager)
{
    const std::string output = CaptureLogInChild([] {
        ScopedSystemAllocationFailure failure(64 * 1024 * 1024);
        dynamic_array<char> array(kMemDynamicArray);
        // This asks for 268435456 bytes, four times the figure given to the failure above.
        array.reserve(256 * 1024 * 1024);
        std::printf("data %p\n", static_cast<void*>(array.data()));
    });
    EXPECT_NE(std::string::npos, output.find("Trying to allocate: 268435456B with 16 alignment. MemoryLabel: DynamicArray"));
    EXPECT_NE(std::string::npos, output.find("Allocation happend at: Line:383 in Runtime/Utilities/dynamic_array"));
    // The null result is stored as the data pointer; "(nil)" is how glibc prints a null pointer
    // for %p.
    EXPECT_NE(std::string::npos, output.find("data (nil)"));
}

// The allocation log names where each block was made: a first block and a growth both at the
// reallocation's line, a copy of viewed memory at the allocation's. A block under an owner is
// charged to it, a plain one to no root.
TEST(dynamic_array, EachBlockIsRecordedWithItsFileLineAndOwner)
{
    struct Case
    {
        const char* name;
        bool rooted;
        bool external;
        size_t firstBytes;
        size_t grownBytes;
        const char* firstPlace;
    };
    // The byte counts differ from row to row so that each block can be found in the log by its
    // size. Each grown size is twice the first one, and all of them exceed the 3000 given to
    // SetLogAllocations.
    const Case cases[] = {
        {"first block, plain label", false, false, 3001, 6002, "Runtime/Utilities/dynamic_array:383"},
        {"first block, label with an owner", true, false, 3003, 6006, "Runtime/Utilities/dynamic_array:383"},
        {"copy of viewed memory", false, true, 3005, 6010, "Runtime/Utilities/dynamic_array:366"},
    };
    for (const Case& c : cases)
    {
        const std::string log = CaptureLogInChild([&c] {
            Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Objects", "Owner");
            AllocationRootReference* root = get_root_reference(owner, kMemDefault);
            // Taken before the array exists, so the owner's own bytes drop out of the difference
            // printed later.
            const size_t ownerBytes = GetMemoryProfiler()->GetRootSize(owner);
            static char viewed[16];
            {
                dynamic_array<char> array(c.rooted ? CreateMemLabel(kMemAI, root) : kMemAI);
                // One viewed byte is enough to send the first reserve down the copying path.
                if (c.external)
                    array.assign_external(viewed, viewed + 1);
                GetMemoryManager().SetLogAllocations(true, 3000);
                array.reserve(c.firstBytes);
                array.reserve(c.grownBytes);
                GetMemoryManager().SetLogAllocations(false);
                // Printed while the array is still alive, since leaving the scope frees its block.
                std::printf("charged %zu\n", GetMemoryProfiler()->GetRootSize(owner) - ownerBytes);
            }
            // The array's scope has ended by now, so no block is still charged to the owner when
            // it is deleted.
            TOLVA_DELETE(owner, kMemDefault);
        });
        const std::string first = LoggedBlock(log, c.firstBytes);
        const std::string grown = LoggedBlock(log, c.grownBytes);
        ASSERT_FALSE(first.empty()) << c.name << "\n" << log;
        ASSERT_FALSE(grown.empty()) << c.name << "\n" << log;
        EXPECT_EQ(c.firstPlace, Place(first)) << c.name;
        EXPECT_EQ("Runtime/Utilities/dynamic_array:383", Place(grown)) << c.name;
        // Growth replaces the first block, so a rooted array is charged for the grown size alone:
        // 6006, not 3003 + 6006.
        EXPECT_NE(std::string::npos, log.find("charged " + std::to_string(c.rooted ? c.grownBytes : 0) + "\n")) << c.name << "\n" << log;
    }
}
