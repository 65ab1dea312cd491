/*
 * Checks Remapper through its public calls, mostly by exact instance IDs. A new mapping takes the
 * next even ID, starting at 2, so the expected numbers follow from the order of the calls: adding
 * or moving a mapping call shifts the IDs after it. Each test builds its own Remapper, and the
 * tests with a case table build one per case, so no counter or mapping carries over. The usual
 * path maps identifiers, converts the IDs back, removes some and then looks at the mapped count,
 * the table size or the order of the removed IDs.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/Persistence/Remapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace
{
TEST(Remapper, HandsOutEvenIDsFromTwoAndMapsBothWays)
{
    Remapper remapper;
    // File -1 means no object: the answer is 0 and the counter stays put, which is why the next
    // call still gets 2.
    EXPECT_EQ(0, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(-1, 5)));
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 5)));
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, -5)));
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 5)));
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(4, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(0, -5), identifier);
    // A failed lookup must overwrite the output as well as return false. The variable still holds
    // {0, -5} from the lookup before, so a stale value would show in the next check.
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(6, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(-1, 0), identifier);
    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(2, identifier));
    // A removed ID is not handed out again. The identifier that had 2 gets 6, the next after 4, so
    // an old 2 held elsewhere cannot come to mean a new object.
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 5)));
}

TEST(Remapper, PreallocatedRangeIsArithmeticAndLeavesOtherFilesAlone)
{
    Remapper remapper;
    // Fifty mappings take 2, 4 .. 100, so the range reserved below has to start at 102.
    for (int i = 0; i < 50; ++i)
        remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, i + 1));
    ASSERT_EQ(100, remapper.GetHighestInstanceID());
    ASSERT_TRUE(remapper.SetPreallocatedRange(5, 9));
    // First is 100 + 2 = 102 and last is 102 + 2 x 9 = 120, ten IDs for the identifiers 0 .. 9.
    // Identifier 7 is then 102 + 14 = 116.
    EXPECT_EQ(102, remapper.GetPreallocatedFirst());
    EXPECT_EQ(120, remapper.GetPreallocatedLast());
    EXPECT_EQ(116, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(5, 7)));
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(116, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(5, 7), identifier);
    // Reserving moved the counter to the end of the range, so another file continues at 122 and
    // cannot collide with 102 .. 120.
    EXPECT_EQ(122, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(6, 7)));
    // Range IDs have no map entries: the count covers the fifty objects of file 1 and the one of
    // file 6. Clearing the range therefore leaves it unchanged, while 116 stops converting back.
    const size_t mapped = remapper.GetMappedCount();
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(116, identifier));
    EXPECT_EQ(mapped, remapper.GetMappedCount());
}

// One local identifier of the file that holds the range 4 .. 22 (reserved for 0 .. 9).
void ExpectRangeAnswer(int64_t localIdentifier, bool inRange)
{
    Remapper remapper;
    // Takes ID 2 for another file, so that the range starts at 4 and an answer computed from a
    // range starting at 2 would differ.
    remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 1));
    ASSERT_TRUE(remapper.SetPreallocatedRange(5, 9));
    const int instanceID = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(5, localIdentifier));
    if (inRange)
    {
        EXPECT_EQ(4 + 2 * localIdentifier, instanceID);
        // Only the object of file 1 is counted, as the range answer entered nothing.
        EXPECT_EQ(1u, remapper.GetMappedCount());
        return;
    }
    // Past the range, from the counter, and it converts back.
    EXPECT_EQ(24, instanceID);
    SerializedObjectIdentifier identifier;
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(instanceID, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(5, localIdentifier), identifier);
    // The identifier outside the range used up exactly one ID, 24.
    EXPECT_EQ(26, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(6, 7)));
}

TEST(Remapper, OnlyTheReservedIdentifiersTakeTheirIDFromTheRange)
{
    struct Case
    {
        int64_t localIdentifier;
        bool inRange;
    };
    // The large values are chosen for 32-bit slips. (1 << 32) + 3 cut to 32 bits is 3, and (1 <<
    // 31) + 3 doubled and cut is 6; either would pass for an identifier in the range. -1 would
    // give 4 - 2 = 2, the ID that file 1 already holds.
    const Case kCases[] = {
        {0, true}, {1, true}, {9, true},
        {10, false}, {-1, false}, {int64_t(1) << 30, false}, {(int64_t(1) << 31) + 3, false},
        {(int64_t(1) << 32) + 3, false}, {INT64_MAX, false}, {INT64_MIN, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.localIdentifier);
        ExpectRangeAnswer(c.localIdentifier, c.inRange);
    }
}

// Fixture for the tests that expect a logged error; they read the captured entries from s_Console.
typedef LogCapture RemapperLimits;

TEST_F(RemapperLimits, RangesThatWouldWrapOrGoNegativeAreRefused)
{
    Remapper remapper;
    EXPECT_FALSE(remapper.SetPreallocatedRange(0, -1));
    // Twice this is 1 << 33, whose low 32 bits are 0, so a bounds check done in 32 bits would
    // accept it.
    EXPECT_FALSE(remapper.SetPreallocatedRange(0, int64_t(1) << 32));
    // One more than the largest that fits. With first = 2, the limit (INT_MAX - 2) / 2 =
    // 1073741822 ends the range at 2147483646, which is INT_MAX - 1; one further would end at
    // 2147483648, past a signed int.
    EXPECT_FALSE(remapper.SetPreallocatedRange(0, (int64_t(INT_MAX) - 2) / 2 + 1));
    // The three refusals must leave both the range and the counter as they were, otherwise the
    // largest range would no longer fit below.
    EXPECT_EQ(-1, remapper.GetPreallocatedFileIndex());
    EXPECT_EQ(0, remapper.GetHighestInstanceID());
    ASSERT_TRUE(remapper.SetPreallocatedRange(0, (int64_t(INT_MAX) - 2) / 2));
    EXPECT_GT(remapper.GetPreallocatedLast(), 0);
    // Clearing gives up the range but does not lower the counter, which stays at INT_MAX - 1.
    remapper.ClearPreallocatedRange();
    // The counter is spent: no wrap into negative (run-time) IDs.
    EXPECT_EQ(0, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 1)));
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ(LogType_Error, s_Console[0].type);
}

TEST_F(RemapperLimits, AListMappedWhenTheCounterIsSpentGetsZeroAndAnError)
{
    Remapper remapper;
    // Leaves room for a single ID: INT_MAX - 3 is even, the next is INT_MAX - 1, and another step
    // of 2 would overflow.
    remapper.RaiseHighestInstanceID(INT_MAX - 3);
    const int64_t locals[] = {2, 1, 2};
    int instanceIDs[3] = {-1, -1, -1};
    remapper.GetOrCreateInstanceIDs(7, locals, instanceIDs, 3);
    EXPECT_EQ(INT_MAX - 1, instanceIDs[0]);
    EXPECT_EQ(0, instanceIDs[1]);   // its slot is in the table, but no ID is left
    // A repeat of a mapped identifier needs no new ID, so it still succeeds after the counter is
    // spent. Only the identifier 1 fails, hence one mapping and one error.
    EXPECT_EQ(INT_MAX - 1, instanceIDs[2]);
    EXPECT_EQ(1u, remapper.GetMappedCount());
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ(LogType_Error, s_Console[0].type);
}

TEST(Remapper, AListOfOneFileIsMappedAsItsIdentifiersOneAfterAnother)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> before;        // mapped one at a time first (IDs 2, 4, ...)
        std::vector<int64_t> list;
        std::vector<int> instanceIDs;       // what the list gets
        size_t tableSize;                   // the file's table afterwards
    };
    // The 1,101st new ID is 2 x 1101 = 2202, which is what 4400 gets at the end of the list.
    std::vector<int64_t> counted;           // 1 .. 1100, then 4400
    std::vector<int> countedIDs;
    for (int i = 1; i <= 1100; ++i)
    {
        counted.push_back(i);
        countedIDs.push_back(2 * i);
    }
    counted.push_back(4400);
    countedIDs.push_back(2202);
    // Table sizes follow from growing to the larger of identifier + 1 and twice the old size. For
    // {2, 5} and then 5, 1, 2, 6: identifier 2 makes 3 entries, 5 makes 6, and 6 lies just past
    // them, so the table doubles to 12. The repeats and 1 fit without growth.
    const Case kCases[] = {
        {"a fresh file counting up", {}, {1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, 8},
        {"a repeat takes the first one's ID", {}, {3, 3, 1, 3}, {2, 2, 4, 2}, 4},
        {"identifiers mapped before keep theirs", {2, 5}, {5, 1, 2, 6}, {4, 6, 2, 8}, 12},
        {"negative and far identifiers", {}, {-4, 1, int64_t(1) << 40, -4}, {2, 4, 6, 2}, 2},
        {"sparse first, then moved into the table", {}, {5000, 4000, 4001}, {2, 4, 6}, 8002},
        // 1,101 mapped by then: a quarter of 4400 is below that, so the table grows to it.
        {"the list's own entries count for the table's growth", {}, counted, countedIDs, 4401},
        {"an empty list", {9}, {}, {}, 10},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Remapper remapper;
        for (int64_t local : c.before)
            remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(7, local));
        // Filled with -1, which no expected result uses, so an entry the call failed to write
        // shows up.
        std::vector<int> instanceIDs(c.list.size(), -1);
        // For the empty list data() may be null and the count is 0, so nothing may be read or
        // written. The table keeps the 10 entries that identifier 9 gave it.
        remapper.GetOrCreateInstanceIDs(7, c.list.data(), instanceIDs.data(), int(c.list.size()));
        EXPECT_EQ(c.instanceIDs, instanceIDs);
        EXPECT_EQ(c.tableSize, remapper.GetTableSizeOfFile(7));
        for (size_t i = 0; i < c.list.size(); ++i)
        {
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(remapper.InstanceIDToIdentifier(c.instanceIDs[i], identifier));
            EXPECT_EQ(SerializedObjectIdentifier(7, c.list[i]), identifier);
        }
    }
}

TEST(Remapper, EveryIdentifierComesBackWholeFromItsInstanceID)
{
    // Both halves of the 64-bit identifier and the file index's sign, each at its edges.
    const int kFiles[] = {0, 3, INT_MAX, -2, INT_MIN};
    // Several values share one 32-bit half and differ in the other: -1 and (1 << 32) - 1 have the
    // same low half, 0 and 1 << 32 too. Losing the high half or its sign would make them come back
    // as each other.
    const int64_t kLocals[] = {0, 1, -1, INT64_MIN, INT64_MAX, int64_t(1) << 32, (int64_t(1) << 32) - 1,
                               -(int64_t(1) << 32), int64_t(0x80000000), int64_t(0x123456789ABCDEF0)};
    Remapper remapper;
    std::vector<std::pair<SerializedObjectIdentifier, int>> mapped;
    for (int file : kFiles)
        for (int64_t local : kLocals)
        {
            const SerializedObjectIdentifier identifier(file, local);
            mapped.emplace_back(identifier, remapper.GetOrCreateInstanceID(identifier));
        }
    for (const std::pair<SerializedObjectIdentifier, int>& entry : mapped)
    {
        SCOPED_TRACE(testing::Message() << entry.first.serializedFileIndex << " " << entry.first.localIdentifierInFile);
        SerializedObjectIdentifier identifier;
        ASSERT_TRUE(remapper.InstanceIDToIdentifier(entry.second, identifier));
        EXPECT_EQ(entry.first, identifier);
    }
    // Taken back one by one, each frees its identifier and no other.
    remapper.RemoveInstanceID(mapped[3].second);
    // Entry 3 is {0, INT64_MIN} with ID 8. Mapped again it gets a new ID, while its neighbour {0,
    // INT64_MAX} must keep 10.
    EXPECT_EQ(mapped.size() - 1, remapper.GetMappedCount());
    EXPECT_NE(mapped[3].second, remapper.GetOrCreateInstanceID(mapped[3].first));
    EXPECT_EQ(mapped[4].second, remapper.GetOrCreateInstanceID(mapped[4].first));
}

TEST(Remapper, AListOfFileMinusOneOrOfTheRangesFileIsAnsweredWithoutAMap)
{
    Remapper remapper;
    const int64_t locals[] = {3, 0, 12};
    int instanceIDs[3] = {-1, -1, -1};
    // Answers 0 three times without using up an ID, so the range reserved next still starts at 2.
    remapper.GetOrCreateInstanceIDs(-1, locals, instanceIDs, 3);
    EXPECT_EQ(0, instanceIDs[0]);
    EXPECT_EQ(0, instanceIDs[1]);
    EXPECT_EQ(0, instanceIDs[2]);
    ASSERT_TRUE(remapper.SetPreallocatedRange(5, 9));  // 2 .. 20 for 0 .. 9
    remapper.GetOrCreateInstanceIDs(5, locals, instanceIDs, 3);
    EXPECT_EQ(8, instanceIDs[0]);
    EXPECT_EQ(2, instanceIDs[1]);
    // Identifier 12 is above the reserved 9, so it takes the first ID after the range's last, 20 +
    // 2, and is the one mapping counted below.
    EXPECT_EQ(22, instanceIDs[2]);  // past the range: mapped on its own
    EXPECT_EQ(1u, remapper.GetMappedCount());
}

TEST(Remapper, RemoveFileReturnsItsIDsInIdentifierOrder)
{
    Remapper remapper;
    // Mapped out of identifier order on purpose: c, a and b get 2, 6 and 8, but removal must
    // return 6, 8, 2. INT64_MIN is negative and so comes from the ordered map, ahead of 4 and 30
    // from the table.
    const int c = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(3, 30));
    const int other = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(2, 1));
    const int a = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(3, INT64_MIN));
    const int b = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(3, 4));
    // The smallest identifier of the following file: a removal that ran past the end of file 3
    // would take this one first.
    const int next = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(4, INT64_MIN));
    dynamic_array<int> removed;
    remapper.RemoveFile(3, removed);
    ASSERT_EQ(3u, removed.size());
    EXPECT_EQ(a, removed[0]);
    EXPECT_EQ(b, removed[1]);
    EXPECT_EQ(c, removed[2]);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(b, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(other, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(next, identifier));
    EXPECT_EQ(2u, remapper.GetMappedCount());
}
}

namespace
{
// Where a file's identifiers land: dense identifiers grow the table, identifiers far past what the
// file maps and negative ones stay out of it; either way each maps both ways and comes back in
// identifier order when the file is removed.
TEST(Remapper, TableGrowsForDenseIdentifiersOnly)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> identifiers;   // mapped in this order, each a new ID
        size_t tableSize;                   // the table's size afterwards
    };
    // Below 4096 a single identifier is enough to grow the table; from there on it takes enough
    // mapped ones. In the 5000, 4000, 4001 case, 5000 starts out sparse, 4000 makes 4001 entries,
    // and 4001 doubles them to 8002, which now covers 5000, so it has to move into the table.
    const Case kCases[] = {
        {"one at zero", {0}, 1},
        {"counting up doubles", {0, 1, 2, 3, 4}, 8},
        {"counting down takes one step", {9, 8, 7, 1}, 10},
        {"negative only", {-1, -7, INT64_MIN}, 0},
        {"below the floor jumps there", {4095}, 4096},
        {"past the floor with few mapped", {4096}, 0},
        {"far past stays sparse", {1, INT64_MAX, int64_t(1) << 40}, 2},
        {"moved in when the table doubles past it", {5000, 4000, 4001}, 8002},
        {"mixed signs", {3, -3, 2, -2}, 4},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Remapper remapper;
        std::vector<std::pair<int64_t, int>> expected;
        int nextID = 2;
        for (int64_t local : c.identifiers)
        {
            EXPECT_EQ(nextID, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(7, local)));
            expected.emplace_back(local, nextID);
            nextID += 2;
        }
        EXPECT_EQ(c.tableSize, remapper.GetTableSizeOfFile(7));
        EXPECT_EQ(c.identifiers.size(), remapper.GetMappedCount());
        for (const std::pair<int64_t, int>& entry : expected)
        {
            // Asking again must find the first ID wherever the entry now lies. An entry lost while
            // the table grew would get a new ID here.
            EXPECT_EQ(entry.second, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(7, entry.first)));
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(remapper.InstanceIDToIdentifier(entry.second, identifier));
            EXPECT_EQ(SerializedObjectIdentifier(7, entry.first), identifier);
        }
        // Pairs sort by identifier first, which gives the order RemoveFile promises, negatives
        // before the table's entries.
        std::sort(expected.begin(), expected.end());
        dynamic_array<int> removed;
        remapper.RemoveFile(7, removed);
        ASSERT_EQ(expected.size(), removed.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(expected[i].second, removed[i]);
        EXPECT_EQ(0u, remapper.GetMappedCount());
        EXPECT_EQ(0u, remapper.GetTableSizeOfFile(7));
    }
}

TEST(Remapper, UnmappedSlotsOfTheTableHandOutNewIDs)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 3)));
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1)));
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 3)));
    remapper.RemoveInstanceID(2);
    // The second removal of 2, the negative ID and 0 are all unmapped and must change nothing: 4
    // and 6 remain.
    remapper.RemoveInstanceID(2);
    remapper.RemoveInstanceID(-2);
    remapper.RemoveInstanceID(0);
    EXPECT_EQ(2u, remapper.GetMappedCount());
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(2, identifier));
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(-1, identifier));
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(-2, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(-1, 0), identifier);
    // The slot for identifier 3 still exists in file 0's table but is empty again, so it takes the
    // next ID, 8, and not its former 2. The same identifier in file 1 keeps 6.
    EXPECT_EQ(8, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 3)));
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1)));
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 3)));
    dynamic_array<int> removed;
    // Neither file ever mapped anything; removing them appends no IDs.
    remapper.RemoveFile(9, removed);
    remapper.RemoveFile(-4, removed);
    EXPECT_TRUE(removed.empty());
}

TEST(Remapper, FileIndicesBelowMinusOneOrFarUpMapLikeAnyOther)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(INT_MAX, 1)));
    // 1 << 16 is 65,536, the first index past those kept in the vector, so this and INT_MAX go
    // through the ordered map of files.
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1 << 16, 1)));
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(INT_MAX, 1)));
    dynamic_array<int> farRemoved;
    remapper.RemoveFile(INT_MAX, farRemoved);
    // Appends to the same array, so the ID of the file removed first stays in front.
    remapper.RemoveFile(1 << 16, farRemoved);
    ASSERT_EQ(2u, farRemoved.size());
    EXPECT_EQ(2, farRemoved[0]);
    EXPECT_EQ(4, farRemoved[1]);
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(-5, 1)));
    // Files 5 and -5 map the same local identifier and must stay apart; removing -5 below leaves
    // the object of file 5 as the only mapping.
    EXPECT_EQ(8, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(5, 1)));
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(-5, 1)));
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(6, identifier));
    EXPECT_EQ(SerializedObjectIdentifier(-5, 1), identifier);
    dynamic_array<int> removed;
    remapper.RemoveFile(-5, removed);
    ASSERT_EQ(1u, removed.size());
    EXPECT_EQ(6, removed[0]);
    EXPECT_EQ(1u, remapper.GetMappedCount());
}
}
