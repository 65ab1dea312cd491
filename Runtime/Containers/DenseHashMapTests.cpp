#include "Runtime/Containers/DenseHashMap.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
typedef DenseHashMap<int, int> IntMap;

class DenseHashMapTest : public testing::Test
{
protected:
    DenseHashMapTest()
    {
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
    }

    // Two keys other than first whose probes start at the same bucket of a 32-bucket table.
    void FindCollidingKeys(int first, int& second, int& third)
    {
        const uint32_t start = IntegerHashFunction<int>()(first) & 31;
        int found = 0;
        for (int key = first + 1; found < 2; ++key)
        {
            if ((IntegerHashFunction<int>()(key) & 31) != start)
                continue;
            (found == 0 ? second : third) = key;
            ++found;
        }
    }

    IntMap map;
};
}

TEST(DenseHashMinBuckets, Table)
{
    struct Case { uint32_t count, wanted, buckets; };
    const Case cases[] = {
        { 0, 0, 32 }, { 15, 0, 32 }, { 16, 0, 64 }, { 0, 100, 128 }, { 0, 32, 32 }, { 0, 33, 64 }, { 100, 0, 256 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.buckets, DenseHashMinBuckets(c.count, c.wanted)) << c.count << ", " << c.wanted;
}

TEST_F(DenseHashMapTest, EmptyMapFindsNothing)
{
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.find(5) == map.end());
    EXPECT_TRUE(map.begin() == map.end());
}

TEST_F(DenseHashMapTest, InsertFindAndDuplicate)
{
    EXPECT_TRUE(map.insert(std::make_pair(7, 70)).second);
    const std::pair<IntMap::iterator, bool> again = map.insert(std::make_pair(7, 71));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(70, again.first->second);
    ASSERT_TRUE(map.find(7) != map.end());
    EXPECT_EQ(70, map.find(7)->second);
    map[8] += 5;
    EXPECT_EQ(5, map[8]);
    EXPECT_EQ(2u, map.size());
}

TEST_F(DenseHashMapTest, TableDoublesPastHalfFull)
{
    for (int i = 0; i < 16; ++i)
        map.insert(std::make_pair(i, i));
    EXPECT_EQ(32u, map.bucket_count());
    map.insert(std::make_pair(16, 16));
    EXPECT_EQ(64u, map.bucket_count());
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(i, map.find(i)->second);
}

// Inserts across the growth and shrink thresholds of a 32-bucket map: it doubles when an insert
// would fill more than half, counting erased buckets and the entry of a key already present; an
// insert after erasures that would not fit rebuilds at the same size when the live entries fit;
// an insert after most are erased shrinks to the smallest table holding them above a fifth.
TEST_F(DenseHashMapTest, InsertsAcrossTheGrowthThresholdsSizeTheTable)
{
    struct Case { int inserted, erased; bool last, lastIsPresent; uint32_t buckets, deleted, size; };
    const Case cases[] = {
        { 16, 0, false, false, 32, 0, 16 },
        { 16, 0, true, false, 64, 0, 17 },
        { 32, 0, false, false, 64, 0, 32 },
        { 32, 0, true, false, 128, 0, 33 },
        { 64, 0, false, false, 128, 0, 64 },
        { 64, 0, true, false, 256, 0, 65 },
        { 128, 0, true, false, 512, 0, 129 },
        { 16, 0, true, true, 64, 0, 16 },
        { 16, 4, false, false, 32, 4, 12 },
        { 16, 4, true, false, 32, 0, 13 },
        { 16, 4, true, true, 32, 0, 12 },
        { 100, 90, false, false, 256, 90, 10 },
        { 100, 90, true, false, 32, 0, 11 },
    };
    for (const Case& c : cases)
    {
        IntMap grown;
        grown.set_empty_key(-1);
        grown.set_deleted_key(-2);
        for (int key = 0; key < c.inserted; ++key)
            EXPECT_TRUE(grown.insert(std::make_pair(key, key * 10)).second);
        for (int key = 0; key < c.erased; ++key)
            EXPECT_TRUE(grown.erase(key));
        const int last = c.lastIsPresent ? c.inserted - 1 : 1000;
        if (c.last)
        {
            EXPECT_EQ(!c.lastIsPresent, grown.insert(std::make_pair(last, 7)).second);
        }
        const std::string name = std::to_string(c.inserted) + " inserted, " + std::to_string(c.erased) + " erased, last " + std::to_string(c.last) + std::to_string(c.lastIsPresent);
        EXPECT_EQ(c.buckets, grown.bucket_count()) << name;
        EXPECT_EQ(c.deleted, grown.deleted_count()) << name;
        EXPECT_EQ(c.size, grown.size()) << name;
        for (int key = 0; key < c.inserted; ++key)
        {
            const IntMap::iterator it = grown.find(key);
            const bool found = it != grown.end() && it->second == key * 10;
            EXPECT_EQ(key >= c.erased, found) << name << ": " << key;
        }
        if (c.last && !c.lastIsPresent)
        {
            EXPECT_EQ(7, grown.find(last)->second) << name;
        }
    }
}

TEST_F(DenseHashMapTest, InsertReusesADeletedBucketOnItsProbe)
{
    int second = 0, third = 0;
    FindCollidingKeys(100, second, third);
    map.insert(std::make_pair(100, 1));
    map.insert(std::make_pair(second, 2));     // probes past 100's bucket
    EXPECT_TRUE(map.erase(100));
    EXPECT_EQ(1u, map.deleted_count());
    EXPECT_EQ(1u, map.size());

    map.insert(std::make_pair(third, 3));      // passes the deleted bucket first and takes it
    EXPECT_EQ(0u, map.deleted_count());
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ(2, map.find(second)->second);
    EXPECT_EQ(3, map.find(third)->second);
    EXPECT_TRUE(map.find(100) == map.end());
}

TEST_F(DenseHashMapTest, EraseKeepsLaterProbesReachable)
{
    int second = 0, third = 0;
    FindCollidingKeys(5, second, third);
    map.insert(std::make_pair(5, 1));
    map.insert(std::make_pair(second, 2));
    map.insert(std::make_pair(third, 3));
    map.erase(second);
    EXPECT_EQ(3, map.find(third)->second);
    EXPECT_FALSE(map.erase(second));
}

// Three keys share a probe start: 5 in its first bucket, then second and third further on. The
// first is erased beforehand where asked, so later walks pass a deleted bucket on their way.
TEST_F(DenseHashMapTest, AnEntryIsErasedOnlyUnderItsKeyAndValue)
{
    struct Case { const char* name; int key; int value; bool firstErased; bool erased; };
    int second = 0, third = 0;
    FindCollidingKeys(5, second, third);
    const Case cases[] = {
        {"the first bucket's entry", 5, 1, false, true},
        {"the same key with another value", 5, 9, false, false},
        {"an entry past a live bucket", third, 3, false, true},
        {"an entry past a deleted bucket", third, 3, true, true},
        {"a key absent past a deleted bucket", third + 1000, 3, true, false},
        {"the deleted key", -2, 0, true, false},
        {"the empty key", -1, 0, false, false},
    };
    for (const Case& c : cases)
    {
        IntMap cased;
        cased.set_empty_key(-1);
        cased.set_deleted_key(-2);
        cased.insert(std::make_pair(5, 1));
        cased.insert(std::make_pair(second, 2));
        cased.insert(std::make_pair(third, 3));
        if (c.firstErased)
            cased.erase(5);
        const uint32_t size = cased.size();
        const uint32_t deleted = cased.deleted_count();

        EXPECT_EQ(c.erased, cased.erase_entry(c.key, c.value)) << c.name;
        EXPECT_EQ(size - (c.erased ? 1 : 0), cased.size()) << c.name;
        EXPECT_EQ(deleted + (c.erased ? 1 : 0), cased.deleted_count()) << c.name;
        EXPECT_EQ(!c.firstErased && !(c.erased && c.key == 5), cased.find(5) != cased.end()) << c.name;
        ASSERT_TRUE(cased.find(second) != cased.end()) << c.name;
        EXPECT_EQ(2, cased.find(second)->second) << c.name;
        EXPECT_EQ(!(c.erased && c.key == third), cased.find(third) != cased.end()) << c.name;
    }
}

TEST_F(DenseHashMapTest, ShrinksOnTheNextInsertAfterMostAreErased)
{
    for (int i = 0; i < 1000; ++i)
        map.insert(std::make_pair(i, i));
    EXPECT_EQ(2048u, map.bucket_count());
    for (int i = 3; i < 1000; ++i)
        map.erase(i);
    EXPECT_EQ(2048u, map.bucket_count()) << "erasing alone never rebuilds";
    map.insert(std::make_pair(5000, 1));
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_EQ(0u, map.deleted_count());
    EXPECT_EQ(4u, map.size());
    for (int key : { 0, 1, 2, 5000 })
        EXPECT_TRUE(map.find(key) != map.end()) << key;
}

// A map given a floor of 1,024 buckets: erasing nearly all, clearing and refilling past half with
// deleted buckets all leave 1,024 buckets, and a rebuild forced by deleted buckets alone empties
// them at that size; the entries still there are found.
TEST_F(DenseHashMapTest, AMinimumBucketCountHoldsThroughShrinksClearsAndRebuilds)
{
    map.set_minimum_buckets(1000);  // rounded up to a power of two
    EXPECT_EQ(1024u, map.minimum_buckets());
    EXPECT_EQ(1024u, map.bucket_count());
    for (int i = 0; i < 300; ++i)
        map.insert(std::make_pair(i, i));
    for (int i = 3; i < 300; ++i)
        map.erase(i);
    map.insert(std::make_pair(5000, 1));   // 4 live, below 0.2 × 1,024: shrinking is considered
    EXPECT_EQ(1024u, map.bucket_count());
    EXPECT_EQ(4u, map.size());

    // Keys 10,000 on, each in once the one before is erased: deleted buckets build up to the
    // enlarge threshold of 512 used buckets, and the rebuild they force keeps the floor and drops
    // them (the used count falls).
    int key = 10000;
    for (;; ++key)
    {
        ASSERT_LT(key, 20000);
        map.erase(key - 1);
        const uint32_t used = map.size() + map.deleted_count();
        map.insert(std::make_pair(key, key));
        if (map.size() + map.deleted_count() < used)
            break;
    }
    EXPECT_EQ(1024u, map.bucket_count());
    EXPECT_EQ(0u, map.deleted_count());
    EXPECT_EQ(5u, map.size());
    for (int live : { 0, 1, 2, 5000, key })
        EXPECT_TRUE(map.find(live) != map.end()) << live;

    IntMap copy(map);
    EXPECT_EQ(1024u, copy.bucket_count());
    map.clear();
    EXPECT_EQ(1024u, map.bucket_count());
    EXPECT_TRUE(map.empty());
    for (int i = 0; i < 600; ++i)
        map.insert(std::make_pair(i, i));
    EXPECT_EQ(2048u, map.bucket_count());   // it still grows past the floor
    EXPECT_EQ(1024u, copy.minimum_buckets());
}

TEST_F(DenseHashMapTest, IterationVisitsEveryLiveEntryOnce)
{
    for (int i = 0; i < 50; ++i)
        map.insert(std::make_pair(i * 3, i));
    for (int i = 0; i < 50; i += 2)
        map.erase(i * 3);
    std::map<int, int> seen;
    for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
        ++seen[it->first];
    EXPECT_EQ(25u, seen.size());
    for (const auto& entry : seen)
    {
        EXPECT_EQ(1, entry.second);
        EXPECT_EQ(3, (entry.first / 3) % 2 * 3) << entry.first;
    }
}

// A rebuild, growing or shrinking, places the entries as inserting them one by one in the order
// the iteration gave them before would: the bucket order iteration then shows follows from it.
TEST_F(DenseHashMapTest, ARebuildInsertsTheEntriesInTheirFormerBucketOrder)
{
    std::mt19937 random(5);
    std::vector<int> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back(int(random() % 1000000) * 2 + 4);
    for (int key : keys)
        map.insert(std::make_pair(key, key / 2));
    for (size_t i = 0; i < keys.size(); i += 3)
        map.erase(keys[i]);
    const auto expectRebuildAsInserts = [this](uint32_t wanted) {
        std::vector<std::pair<int, int>> before;
        for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
            before.push_back(*it);
        map.resize(wanted);
        IntMap inserted;
        inserted.set_empty_key(-1);
        inserted.set_deleted_key(-2);
        inserted.resize(map.bucket_count());
        ASSERT_EQ(map.bucket_count(), inserted.bucket_count());
        for (const std::pair<int, int>& entry : before)
            inserted.insert(entry);
        std::vector<std::pair<int, int>> rebuilt, expected;
        for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
            rebuilt.push_back(*it);
        for (IntMap::iterator it = inserted.begin(); it != inserted.end(); ++it)
            expected.push_back(*it);
        EXPECT_EQ(expected, rebuilt);
    };
    const uint32_t grown = map.bucket_count() * 4;
    expectRebuildAsInserts(grown);   // from a table with deleted buckets
    EXPECT_EQ(grown, map.bucket_count());
    for (size_t i = 1; i < keys.size(); i += 3)
        map.erase(keys[i]);
    expectRebuildAsInserts(0);       // shrinks: most entries are gone
    EXPECT_LT(map.bucket_count(), grown);
}

// Deleted buckets that force a rebuild to the size the map already has: the entries land as
// inserting them one by one, in their former bucket order, into a fresh table of that size would
// place them, and the new key after them.
TEST_F(DenseHashMapTest, ARebuildAtTheSameSizePlacesTheEntriesAsAFreshTable)
{
    for (int i = 0; i < 100; ++i)
        map.insert(std::make_pair(i * 7 + 3, i));
    ASSERT_EQ(256u, map.bucket_count());
    for (int i = 0; i < 100; i += 3)
        map.erase(i * 7 + 3);
    bool rebuilt = false;
    for (int key = 5000; !rebuilt; ++key)
    {
        ASSERT_LT(key, 6000);
        std::vector<std::pair<int, int>> before;
        for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
            before.push_back(*it);
        const uint32_t used = map.size() + map.deleted_count();
        map.insert(std::make_pair(key, -key));
        if (key % 2 != 0)
            map.erase(key);   // every other key goes again: deleted buckets pile up
        rebuilt = map.size() + map.deleted_count() < used;
        if (!rebuilt)
            continue;
        EXPECT_EQ(256u, map.bucket_count());
        IntMap fresh;
        fresh.set_empty_key(-1);
        fresh.set_deleted_key(-2);
        fresh.resize(256);
        for (const std::pair<int, int>& entry : before)
            fresh.insert(entry);
        fresh.insert(std::make_pair(key, -key));
        if (key % 2 != 0)
            fresh.erase(key);
        std::vector<std::pair<int, int>> got, expected;
        for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
            got.push_back(*it);
        for (IntMap::iterator it = fresh.begin(); it != fresh.end(); ++it)
            expected.push_back(*it);
        EXPECT_EQ(expected, got);
    }
}

TEST_F(DenseHashMapTest, CopyAndAssignmentAreIndependent)
{
    for (int i = 0; i < 40; ++i)
        map.insert(std::make_pair(i, -i));
    map.erase(3);
    IntMap copy(map);
    EXPECT_EQ(map.size(), copy.size());
    EXPECT_EQ(0u, copy.deleted_count());
    copy.erase(4);
    EXPECT_TRUE(map.find(4) != map.end());

    IntMap assigned;
    assigned = copy;
    EXPECT_EQ(copy.size(), assigned.size());
    EXPECT_EQ(-10, assigned.find(10)->second);
    assigned = assigned;
    EXPECT_EQ(copy.size(), assigned.size());
}

TEST_F(DenseHashMapTest, ReservedKeysAreRefused)
{
    EXPECT_FALSE(map.insert(std::make_pair(-1, 1)).second);
    EXPECT_FALSE(map.insert(std::make_pair(-2, 1)).second);
    EXPECT_TRUE(map.empty());
}

// The reserved keys are found nowhere, even with erased buckets holding the deleted key along
// their probe; a map without a deleted key stores that value as any other.
TEST_F(DenseHashMapTest, TheReservedKeysAreNeverFound)
{
    for (int key = 0; key < 10; ++key)
        map.insert(std::make_pair(key, key));
    for (int key = 0; key < 10; key += 2)
        map.erase(key);
    ASSERT_EQ(5u, map.deleted_count());
    EXPECT_TRUE(map.find(-1) == map.end());
    EXPECT_TRUE(map.find(-2) == map.end());
    for (int key = 0; key < 10; ++key)
        EXPECT_EQ(key % 2 == 1, map.find(key) != map.end()) << key;

    IntMap plain;
    plain.set_empty_key(-1);
    EXPECT_TRUE(plain.insert(std::make_pair(-2, 20)).second);
    ASSERT_TRUE(plain.find(-2) != plain.end());
    EXPECT_EQ(20, plain.find(-2)->second);
    EXPECT_TRUE(plain.find(-1) == plain.end());
}

TEST(DenseHashMap, EraseWithoutADeletedKeyIsRefused)
{
    IntMap map;
    map.set_empty_key(-1);
    map.insert(std::make_pair(1, 1));
    EXPECT_FALSE(map.erase(1));
    EXPECT_EQ(1u, map.size());
}

TEST_F(DenseHashMapTest, AgreesWithAReferenceMapUnderRandomWork)
{
    std::map<int, int> reference;
    std::mt19937 rand(2024);
    std::uniform_int_distribution<int> keys(0, 600);
    for (int step = 0; step < 20000; ++step)
    {
        const int key = keys(rand);
        switch (rand() % 3)
        {
            case 0:
                map[key] = step;
                reference[key] = step;
                break;
            case 1:
                EXPECT_EQ(reference.erase(key) == 1, map.erase(key));
                break;
            default:
            {
                const IntMap::iterator it = map.find(key);
                const auto expected = reference.find(key);
                ASSERT_EQ(expected != reference.end(), it != map.end()) << key;
                if (it != map.end())
                {
                    ASSERT_EQ(expected->second, it->second);
                }
            }
        }
        ASSERT_EQ(reference.size(), map.size());
        ASSERT_LE(map.size() + map.deleted_count(), map.bucket_count() / 2);
    }
}

namespace
{
struct RootOwner
{
    int value = 0;
};
}

TEST_F(DenseHashMapTest, ARebuildWhileAnOwnerIsCurrentDoesNotMakeTheMapThatOwners)
{
    InitializeMemory();
    ASSERT_NE(nullptr, GetMemoryProfiler());
    // The map was made with no owner current. A table allocated while an object's root is current
    // is charged to that object; once the root is no longer current, the tables of later rebuilds
    // are charged to nothing, and the object's end leaves the map usable.
    RootOwner* owner = TOLVA_NEW_AS_ROOT(RootOwner, kMemDefault, "Objects", "RootOwner");
    ASSERT_NE(nullptr, owner);
    AllocationRootReference* root = get_root_reference(owner, kMemDefault);
    ASSERT_NE(nullptr, root);
    const size_t ownSize = root->accumulatedSize.load();
    ASSERT_TRUE(push_allocation_root(owner, nullptr, false));
    for (int key = 0; key < 100; ++key)
        map.insert(std::make_pair(key, key));       // grows while the owner is current
    pop_allocation_root();
    struct Rebuild
    {
        const char* name;
        int firstKey;
        int count;
        bool erase;
    };
    const Rebuild kRebuilds[] = {
        {"grown", 100, 400, false},
        {"shrunk", 0, 495, true},
    };
    for (const Rebuild& rebuild : kRebuilds)
    {
        SCOPED_TRACE(rebuild.name);
        for (int key = rebuild.firstKey; key < rebuild.firstKey + rebuild.count; ++key)
            rebuild.erase ? void(map.erase(key)) : void(map.insert(std::make_pair(key, key)));
        map.insert(std::make_pair(-10 - rebuild.firstKey, 0));  // the rebuild happens on an insert
        EXPECT_EQ(1, root->referenceCount.load());
        EXPECT_EQ(ownSize, root->accumulatedSize.load());
    }
    TOLVA_DELETE(owner, kMemDefault);
    for (int key = 2000; key < 2500; ++key)
        map.insert(std::make_pair(key, key));
    map.clear();
    EXPECT_EQ(0u, map.size());
}

namespace
{
// A key's probe starts at the key itself, masked: the buckets of a case can be worked by hand.
struct KeyAsHash
{
    uint32_t operator()(int key) const { return static_cast<uint32_t>(key); }
};
typedef DenseHashMap<int, int, KeyAsHash> PlacedMap;

struct PlacedInsertCase
{
    const char* name;
    std::vector<int> inserted;      // in this order, each with the value key * 10
    std::vector<int> erased;
    int key;                        // then entered with the value 7
    bool entered;
    std::vector<int> keysInBucketOrder;
    uint32_t buckets, deleted;
};

enum InsertWay { kInsert, kInsertUnreserved, kInsertAbsent };

// Every way of inserting must give the same table (the absent key's only for a key not present).
void CheckPlacedInsert(const PlacedInsertCase& c, InsertWay way)
{
    static const char* const kWayNames[] = {", insert", ", insert_unreserved", ", insert_absent"};
    SCOPED_TRACE(std::string(c.name) + kWayNames[way]);
    PlacedMap map;
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    for (int key : c.inserted)
        map.insert(std::make_pair(key, key * 10));
    for (int key : c.erased)
        EXPECT_TRUE(map.erase(key));
    bool entered = true;
    if (way == kInsertAbsent)
        map.insert_absent(c.key, 7, KeyAsHash()(c.key));
    else
        entered = way == kInsertUnreserved ? map.insert_unreserved(c.key, 7) : map.insert(std::make_pair(c.key, 7)).second;
    EXPECT_EQ(c.entered, entered);
    std::vector<int> keys;
    for (const std::pair<int, int>& entry : map)
    {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.first == c.key && c.entered ? 7 : entry.first * 10, entry.second) << entry.first;
    }
    EXPECT_EQ(c.keysInBucketOrder, keys);
    EXPECT_EQ(c.buckets, map.bucket_count());
    EXPECT_EQ(c.deleted, map.deleted_count());
    EXPECT_EQ(c.keysInBucketOrder.size(), map.size());
    for (int key : c.keysInBucketOrder)
        EXPECT_TRUE(map.find(key) != map.end()) << key;
}
}

// 32 buckets: key k starts at bucket k & 31 and probes on by 1, 2, 3 ... (bucket 1: 1, 2, 4, 7, 11).
TEST(DenseHashMapPlacement, AnUnreservedOrAbsentKeyIsEnteredWhereAnInsertEntersIt)
{
    std::vector<int> seventeen;
    for (int key = 0; key < 17; ++key)
        seventeen.push_back(key);
    std::vector<int> sixteen(seventeen.begin(), seventeen.end() - 1);
    std::vector<int> erasedFifteen(seventeen.begin() + 2, seventeen.end());
    const PlacedInsertCase cases[] = {
        { "an empty map takes the key at its own bucket", {}, {}, 5, true, { 5 }, 32, 0 },
        { "a present key keeps its entry", { 1, 33 }, {}, 33, false, { 1, 33 }, 32, 0 },
        { "a present key past a deleted bucket is found, not entered twice", { 1, 33 }, { 1 }, 33, false, { 33 }, 32, 1 },
        { "a new key takes the first deleted bucket on its probe", { 1, 33, 3, 65 }, { 33 }, 97, true, { 1, 97, 3, 65 }, 32, 0 },
        { "of two deleted buckets on its probe the first", { 1, 33, 65 }, { 33, 65 }, 97, true, { 1, 97 }, 32, 1 },
        { "a deleted bucket off its probe leaves it the empty one", { 1, 33, 10 }, { 10 }, 65, true, { 1, 33, 65 }, 32, 1 },
        { "the 17th key doubles a table of 32", sixteen, {}, 16, true, seventeen, 64, 0 },
        { "an insert after most are erased shrinks the table first", seventeen, erasedFifteen, 40, true, { 0, 1, 40 }, 32, 0 },
    };
    for (const PlacedInsertCase& c : cases)
    {
        CheckPlacedInsert(c, kInsert);
        CheckPlacedInsert(c, kInsertUnreserved);
        if (c.entered)
            CheckPlacedInsert(c, kInsertAbsent);
    }
}

// Every mix of empty, live and deleted buckets in a group of four buckets: group g holds the keys
// 4g .. 4g + 3 in their own buckets, the state of key 4g + j being digit j of g in base 3 (0 empty,
// 1 live, 2 deleted). Inserting and erasing further keys piles up deleted buckets until the map
// rebuilds at its own size: every live key stays, in bucket order, and no deleted bucket is left.
TEST(DenseHashMapPlacement, ARebuildAtTheSameSizeKeepsTheLiveEntriesOfEveryMixOfBuckets)
{
    PlacedMap map;
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    map.set_minimum_buckets(1024);
    enum { kGroups = 81 };
    std::vector<int> live;
    std::vector<int> erased;
    for (int group = 0; group < kGroups; ++group)
    {
        for (int j = 0, digits = group; j < 4; ++j, digits /= 3)
        {
            const int key = group * 4 + j;
            if (digits % 3 == 0)
                continue;
            map.insert(std::make_pair(key, key * 10));
            (digits % 3 == 1 ? live : erased).push_back(key);
        }
    }
    for (int key : erased)
        ASSERT_TRUE(map.erase(key));
    ASSERT_EQ(1024u, map.bucket_count());
    int last = 400;
    for (;; ++last)
    {
        ASSERT_LT(last, 1024);
        map.insert(std::make_pair(last, last * 10));
        if (map.deleted_count() == 0)
            break;   // the rebuild ran before this insert
        map.erase(last);
    }
    live.push_back(last);
    std::vector<int> keys;
    for (const std::pair<int, int>& entry : map)
    {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.first * 10, entry.second) << entry.first;
    }
    EXPECT_EQ(live, keys);
    EXPECT_EQ(1024u, map.bucket_count());
    EXPECT_EQ(live.size(), map.size());
}
