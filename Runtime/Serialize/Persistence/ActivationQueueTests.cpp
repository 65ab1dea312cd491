#include "Runtime/Serialize/Persistence/ActivationQueue.h"
#include "Runtime/Serialize/Persistence/InstanceIDHash.h"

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

// Inserts an entry with the fields of made; its position, or kNoPosition when its ID was present.
size_t InsertEntry(ActivationQueue& queue, const ActivationEntry& made)
{
    const std::pair<ActivationEntry*, bool> inserted = queue.FindOrInsert(made.instanceID);
    ActivationEntry* entry = inserted.first;
    if (!inserted.second)
    {
        // The entry already there, left as it was.
        EXPECT_TRUE(entry != nullptr && entry->instanceID == made.instanceID);
        return ActivationQueue::kNoPosition;
    }
    EXPECT_EQ(made.instanceID, entry->instanceID);
    EXPECT_EQ(nullptr, entry->object);
    EXPECT_FALSE(entry->readStarted);
    *entry = made;
    return queue.PositionOf(*entry);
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
        positions.push_back(InsertEntry(queue, MakeEntry(2 * (i + 1))));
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
    InsertEntry(queue, MakeEntry(later));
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
        InsertEntry(queue, MakeEntry(id));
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
    EXPECT_EQ(0u, InsertEntry(queue, MakeEntry(8)));
    ActivationEntry second = MakeEntry(8);
    second.object = FakeObject(99);
    EXPECT_EQ(ActivationQueue::kNoPosition, InsertEntry(queue, second));
    ASSERT_EQ(1u, queue.Size());
    EXPECT_EQ(FakeObject(8), queue.Find(8)->object);
}

// IDs of every shape a queue meets: dense runs across the hash's run boundary, far-apart IDs whose
// halves share their low bits, negative run-time IDs and the extremes. Each is found, and nothing
// else is.
TEST(ActivationQueue, IDsOfEveryShapeAreFoundAndOnlyThey)
{
    std::vector<int> ids;
    for (int id = 131072 - 200; id < 131072 + 200; id += 2)
        ids.push_back(id);
    for (int i = 1; i <= 300; ++i)
        ids.push_back(i << 20);
    for (int i = 1; i <= 300; ++i)
        ids.push_back(-2 * i - 1);
    ids.push_back(0x7FFFFFFE);
    ids.push_back(-0x7FFFFFFF);
    ActivationQueue queue(kMemSerialization);
    for (int id : ids)
    {
        ActivationEntry entry;
        entry.instanceID = id;
        entry.object = FakeObject(id);
        ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, entry)) << id;
    }
    EXPECT_EQ(ids.size(), queue.Size());
    for (int id : ids)
    {
        const ActivationEntry* found = queue.Find(id);
        ASSERT_NE(nullptr, found) << id;
        EXPECT_EQ(FakeObject(id), found->object);
    }
    for (int absent : {131072 - 201, 131072 + 200, 3 << 19, -1, 4, 0x7FFFFFFC})
        EXPECT_EQ(nullptr, queue.Find(absent)) << absent;
}

// Ascending IDs (a bulk read's) are found before an ID out of order makes them join the index and
// after; erasing among the newest ones keeps every other findable, in order.
TEST(ActivationQueue, EntriesAreFoundWhetherTheirIDsAscendOrNot)
{
    ActivationQueue queue(kMemSerialization);
    std::vector<int> expected;
    for (int id = 100; id <= 300; id += 2)
        expected.push_back(id);
    for (int id : expected)
        ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(id))) << id;
    for (int absent : {98, 101, 302, -4})
        EXPECT_EQ(nullptr, queue.Find(absent)) << absent;
    ExpectHolds(queue, expected, 400);
    // Out of order, then ascending again.
    for (int id : {50, 52, 310, 320, 20})
    {
        ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(id))) << id;
        expected.push_back(id);
    }
    EXPECT_EQ(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(310)));
    EXPECT_EQ(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(150)));
    ExpectHolds(queue, expected, 400);
    for (int id : {322, 330, 340})
    {
        ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(id))) << id;
        expected.push_back(id);
    }
    queue.Erase(*queue.Find(330));
    expected.erase(std::find(expected.begin(), expected.end(), 330));
    EXPECT_EQ(nullptr, queue.Find(330));
    ExpectHolds(queue, expected, 400);
    ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(332)));
    expected.push_back(332);
    ExpectHolds(queue, expected, 400);
}

// Erasing every indexed entry leaves the newest, ascending ones, however many there are (a few,
// or enough that closing the holes is due).
TEST(ActivationQueue, ErasingEveryIndexedEntryKeepsTheNewestOnes)
{
    for (int tailCount : {3, 100})
    {
        ActivationQueue queue(kMemSerialization);
        const std::vector<int> indexed = {1000, 1002};
        for (int id : indexed)
            ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(id))) << id;
        // Below the last ID: the first two join the index, these ascend after them.
        std::vector<int> expected;
        for (int i = 0; i < tailCount; ++i)
        {
            expected.push_back(2 * (i + 1));
            ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(expected.back()))) << expected.back();
        }
        for (int id : indexed)
            queue.Erase(*queue.Find(id));
        ExpectHolds(queue, expected, 1004);
        ASSERT_NE(ActivationQueue::kNoPosition, InsertEntry(queue, MakeEntry(1004)));
        expected.push_back(1004);
        ExpectHolds(queue, expected, 1004);
    }
}

// Dense ascending IDs, as a bulk read hands them out, take distinct buckets eight to a cache line
// of buckets, in and across the hash's runs; far-apart IDs still spread.
TEST(InstanceIDHash, DenseIDsFillWholeBucketGroupsFarIDsSpread)
{
    const InstanceIDHash hash;
    const uint32_t mask = (1u << 18) - 1;
    std::vector<bool> taken(mask + 1, false);
    for (int id = 16; id < 16 + 2 * 200000; id += 16)   // eight IDs from each multiple of 16
    {
        const uint32_t group = hash(id) & mask & ~7u;
        for (int j = 0; j < 8; ++j)
        {
            const uint32_t bucket = hash(id + 2 * j) & mask;
            ASSERT_EQ(group, bucket & ~7u) << id + 2 * j;
            ASSERT_FALSE(taken[bucket]) << id + 2 * j;
            taken[bucket] = true;
        }
    }
    std::vector<bool> used(4096, false);
    size_t distinct = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t bucket = hash(2 + (i << 17)) & 4095u;
        distinct += used[bucket] ? 0 : 1;
        used[bucket] = true;
    }
    EXPECT_GE(distinct, 250u);
}
}
