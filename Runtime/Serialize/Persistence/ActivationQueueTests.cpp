#include "Runtime/Serialize/Persistence/ActivationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// Entries stand for objects by an address made from their ID; nothing is dereferenced.
Object* FakeObject(int instanceID) { return reinterpret_cast<Object*>(uintptr_t(instanceID) * 16); }

ActivationEntry MakeEntry(int instanceID)
{
    ActivationEntry entry;
    entry.instanceID = instanceID;
    entry.object = FakeObject(instanceID);
    entry.readStarted = instanceID % 4 == 0;
    return entry;
}

// The queue holds exactly the expected IDs, in that order, each with its own fields.
void ExpectHolds(ActivationQueue& queue, const std::vector<int>& expected, int largestID)
{
    std::vector<int> visited;
    queue.ForEach([&visited](const ActivationEntry& entry) { visited.push_back(entry.instanceID); });
    EXPECT_EQ(expected, visited);
    EXPECT_EQ(expected.size(), queue.Size());
    for (int id = 2; id <= largestID; id += 2)
    {
        const ActivationEntry* found = queue.Find(id);
        const bool held = std::find(expected.begin(), expected.end(), id) != expected.end();
        ASSERT_EQ(held, found != nullptr) << "instance ID " << id;
        if (found == nullptr)
            continue;
        EXPECT_EQ(id, found->instanceID);
        EXPECT_EQ(FakeObject(id), found->object);
        EXPECT_EQ(id % 4 == 0, found->readStarted);
    }
}

struct ErasePattern
{
    const char* name;
    int count;                              // entries made, IDs 2, 4, ...
    std::function<bool(int index)> erase;   // by position in the order made
};

class ActivationQueueErase : public ::testing::TestWithParam<ErasePattern> {};

// Erasing leaves holes (and, past 64 entries, closes them when they outnumber the entries): the
// rest stay findable and keep the order they were made in, and later entries go after them.
TEST_P(ActivationQueueErase, TheRestKeepTheirOrderAndStayFindable)
{
    const ErasePattern& pattern = GetParam();
    ActivationQueue queue(kMemSerialization);
    std::vector<size_t> positions;
    for (int i = 0; i < pattern.count; ++i)
        positions.push_back(queue.Insert(MakeEntry(2 * (i + 1))));
    std::vector<int> kept;
    for (int i = 0; i < pattern.count; ++i)
    {
        const int id = 2 * (i + 1);
        if (!pattern.erase(i))
        {
            kept.push_back(id);
            continue;
        }
        ActivationEntry* entry = queue.Find(id);
        ASSERT_NE(nullptr, entry);
        queue.Erase(*entry);
    }
    ExpectHolds(queue, kept, 2 * pattern.count + 4);
    // A position from before the holes closed is only a hint: the lookup still finds the entry.
    for (int i = 0; i < pattern.count; ++i)
        EXPECT_EQ(queue.Find(2 * (i + 1)), queue.Find(2 * (i + 1), positions[size_t(i)])) << "instance ID " << 2 * (i + 1);

    const int later = 2 * pattern.count + 2;
    queue.Insert(MakeEntry(later));
    kept.push_back(later);
    ExpectHolds(queue, kept, later + 2);
}

const ErasePattern kErasePatterns[] = {
    {"NoneOfFew", 5, [](int) { return false; }},
    {"EveryOtherOfFew", 9, [](int i) { return i % 2 == 0; }},
    {"AllOfFew", 6, [](int) { return true; }},
    {"EveryOtherOfMany", 300, [](int i) { return i % 2 == 1; }},
    {"FirstThreeQuartersOfMany", 400, [](int i) { return i < 300; }},
    {"AllButTheLastOfMany", 200, [](int i) { return i != 199; }},
    {"AllOfMany", 150, [](int) { return true; }},
};

INSTANTIATE_TEST_SUITE_P(Table, ActivationQueueErase, ::testing::ValuesIn(kErasePatterns),
    [](const ::testing::TestParamInfo<ErasePattern>& info) { return std::string(info.param.name); });

TEST(ActivationQueue, RemoveIfTakesInOrderAndKeepsTheOrderOfTheRest)
{
    ActivationQueue queue(kMemSerialization);
    for (int id = 2; id <= 200; id += 2)
        queue.Insert(MakeEntry(id));
    // Holes first, so that taking also has to step over them.
    for (int id = 10; id <= 40; id += 10)
        queue.Erase(*queue.Find(id));
    std::vector<int> taken;
    queue.RemoveIf([&taken](const ActivationEntry& entry) {
        if (entry.instanceID % 6 != 0)
            return false;
        taken.push_back(entry.instanceID);
        return true;
    });
    std::vector<int> expectedTaken, expectedKept;
    for (int id = 2; id <= 200; id += 2)
    {
        if (id == 10 || id == 20 || id == 30 || id == 40)
            continue;
        (id % 6 == 0 ? expectedTaken : expectedKept).push_back(id);
    }
    EXPECT_EQ(expectedTaken, taken);
    ExpectHolds(queue, expectedKept, 204);

    queue.RemoveIf([](const ActivationEntry&) { return true; });
    EXPECT_TRUE(queue.Empty());
    ExpectHolds(queue, {}, 204);
}

TEST(ActivationQueue, ASecondEntryOfAnIDIsIgnored)
{
    ActivationQueue queue(kMemSerialization);
    queue.Reserve(4);
    EXPECT_EQ(0u, queue.Insert(MakeEntry(8)));
    ActivationEntry second = MakeEntry(8);
    second.object = FakeObject(99);
    EXPECT_EQ(ActivationQueue::kNoPosition, queue.Insert(second));
    ASSERT_EQ(1u, queue.Size());
    EXPECT_EQ(FakeObject(8), queue.Find(8)->object);
}
}
