/*
 * Tests the lazily sorted hash set and the difference between two such sets. MakeHash builds keys
 * from two numbers, so the expected order can be worked out by eye. SetOf and Lows convert between
 * plain numbers and hashes for the table of differences, using keys whose high half is zero.
 */
#include "Runtime/Utilities/SortedHashArray.h"

#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
// A hash whose first eight bytes read little-endian as low and last eight as high.
Hash128 MakeHash(uint64_t low, uint64_t high)
{
    uint8_t bytes[16];
    std::memcpy(bytes, &low, 8);
    std::memcpy(bytes + 8, &high, 8);
    return Hash128FromBytes(bytes, 16);
}
}

TEST(SortedHashArray, SortOrdersByLittleEndianHalvesAndDropsDuplicates)
{
    SortedHashArray set;
    // In memory this begins 00 01 while b begins FF 00, so a bytewise comparison would wrongly put
    // a first.
    const Hash128 a = MakeHash(0x0100, 5);      // byte 1 set: larger than b as a number
    const Hash128 b = MakeHash(0x00FF, 9);
    const Hash128 c = MakeHash(0x00FF, 2);
    set.push_back(a);
    set.push_back(b);
    set.push_back(a);
    set.push_back(c);
    // size() sorts and drops the second a, leaving three of the four items. Then c precedes b,
    // because their low halves tie and 2 is less than 9.
    ASSERT_EQ(3u, set.size());
    SortedHashArray::iterator it = set.begin();
    EXPECT_EQ(c, it[0]);
    EXPECT_EQ(b, it[1]);
    EXPECT_EQ(a, it[2]);
}

TEST(SortedHashArray, SameHashTwiceAndAnotherOnceGivesTwo)
{
    SortedHashArray set;
    set.push_back(MakeHash(7, 7));
    set.push_back(MakeHash(7, 7));
    set.push_back(MakeHash(1, 1));
    set.sort();
    EXPECT_EQ(2u, set.size());
}

TEST(SortedHashArray, FindSortsFirstAndMissesGiveEnd)
{
    SortedHashArray set;
    // Keys go in from (60, 20) down to (3, 1), the reverse of the set's order, so the binary
    // search works only if find sorts first.
    for (uint64_t i = 20; i > 0; --i)
        set.push_back(MakeHash(i * 3, i));
    ASSERT_TRUE(set.find(MakeHash(30, 10)) != set.end());
    EXPECT_EQ(MakeHash(30, 10), *set.find(MakeHash(30, 10)));
    // The low half exists but the high half differs: the search lands on (33, 11), and the
    // equality check turns that into a miss. The next two keys lie below and above all items; for
    // the last one the search itself returns end, which must not be dereferenced.
    EXPECT_TRUE(set.find(MakeHash(30, 11)) == set.end());
    EXPECT_TRUE(set.find(MakeHash(0, 0)) == set.end());
    EXPECT_TRUE(set.find(MakeHash(999, 0)) == set.end());
}

TEST(SortedHashArray, EraseRemovesAFoundItem)
{
    SortedHashArray set;
    set.push_back(MakeHash(1, 0));
    set.push_back(MakeHash(2, 0));
    // Taking the hash here fills the cache, so the final check fails if erase does not invalidate
    // it.
    const Hash128 before = set.GetHash();
    set.erase(set.find(MakeHash(1, 0)));
    EXPECT_EQ(1u, set.size());
    EXPECT_TRUE(set.find(MakeHash(1, 0)) == set.end());
    EXPECT_NE(before, set.GetHash());
}

TEST(SortedHashArray, HashOfTheEmptySetIsZero)
{
    // A new set is not marked hash-dirty, so GetHash returns the stored hash as constructed,
    // without running SpookyHash.
    SortedHashArray set;
    EXPECT_FALSE(set.GetHash().IsValid());
}

TEST(SortedHashArray, HashFoldsTheSortedItemsThroughSpooky)
{
    const Hash128 x = MakeHash(5, 1), y = MakeHash(2, 8);
    uint64_t words[2] = { 0, 0 };
    // y is folded first because its low half, 2, sorts before x's 5. The words of the first call
    // then seed the second.
    SpookyHash::Hash128(y.bytes, 16, &words[0], &words[1]);
    SpookyHash::Hash128(x.bytes, 16, &words[0], &words[1]);
    const Hash128 expected = Hash128FromBytes(words, 16);

    SortedHashArray a, b;
    a.push_back(x);
    a.push_back(y);
    b.push_back(y);
    b.push_back(x);
    b.push_back(y);
    EXPECT_EQ(expected, a.GetHash());
    EXPECT_EQ(expected, b.GetHash()) << "insertion order and duplicates do not matter";

    a.push_back(MakeHash(9, 9));
    EXPECT_NE(expected, a.GetHash()) << "the cached hash follows changes";
}

namespace
{
SortedHashArray SetOf(std::initializer_list<uint64_t> lows)
{
    SortedHashArray set;
    for (const uint64_t low : lows)
        set.push_back(MakeHash(low, 0));
    return set;
}

// Reads back the low halves in array order, so a comparison with a plain list checks order as well
// as content.
std::vector<uint64_t> Lows(const dynamic_array<Hash128>& hashes)
{
    std::vector<uint64_t> lows;
    for (const Hash128& hash : hashes)
    {
        uint64_t low;
        std::memcpy(&low, hash.bytes, 8);
        lows.push_back(low);
    }
    return lows;
}
}

// Each row: current keys, wanted keys (in any order, duplicates allowed), the keys to add and to
// remove in key order, worked by hand.
TEST(SortedHashArray, DifferenceListsWhatOnlyEachSideHolds)
{
    struct Case
    {
        std::initializer_list<uint64_t> current, wanted;
        std::vector<uint64_t> add, remove;
    };
    // The first two rows have an empty side and exercise only the tail loops. The third holds
    // equal sets in different order with a duplicate, so it takes the equal-hash return, which
    // must still clear the leftover item. The fourth interleaves shared and one-sided keys.
    const Case cases[] = {
        {{}, {3, 1, 2}, {1, 2, 3}, {}},
        {{3, 1, 2}, {}, {}, {1, 2, 3}},
        {{1, 2, 3}, {3, 2, 1, 2}, {}, {}},
        {{1, 3, 5, 7}, {2, 3, 4, 7, 9}, {2, 4, 9}, {1, 5}},
        {{9, 8}, {1}, {1}, {8, 9}},
        {{1}, {9, 8}, {8, 9}, {1}},
    };
    for (const Case& c : cases)
    {
        SortedHashArray current = SetOf(c.current), wanted = SetOf(c.wanted);
        HashListChangeSet out;
        out.onlyInWanted.push_back(MakeHash(77, 77));   // left over from an earlier use
        const int total = ComputeHashListDifference(current, wanted, out);
        EXPECT_EQ(int(c.add.size() + c.remove.size()), total);
        EXPECT_EQ(c.add, Lows(out.onlyInWanted));
        EXPECT_EQ(c.remove, Lows(out.onlyInCurrent));
    }
}

// All low halves are 5, so the walk can tell the items apart only by the high half: (5, 1) and (5,
// 3) are to be added and (5, 2) is shared.
TEST(SortedHashArray, DifferenceOrdersByTheHighHalfWhenLowHalvesAgree)
{
    SortedHashArray current, wanted;
    current.push_back(MakeHash(5, 2));
    wanted.push_back(MakeHash(5, 1));
    wanted.push_back(MakeHash(5, 2));
    wanted.push_back(MakeHash(5, 3));
    HashListChangeSet out;
    ASSERT_EQ(2, ComputeHashListDifference(current, wanted, out));
    ASSERT_EQ(2u, out.onlyInWanted.size());
    EXPECT_EQ(MakeHash(5, 1), out.onlyInWanted[0]);
    EXPECT_EQ(MakeHash(5, 3), out.onlyInWanted[1]);
    EXPECT_TRUE(out.onlyInCurrent.empty());
}
