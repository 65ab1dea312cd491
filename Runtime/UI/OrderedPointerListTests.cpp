#include "Runtime/UI/OrderedPointerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entries 'a'..'h' of one array; each step names an operation and an entry:
// '+' appends, '<' inserts before the first live entry after it in the alphabet, '-' removes,
// '?' reads the order (closing the holes), 's' sorts from the last letter to the first, '0' clears
// (the entry of these three is ignored).
struct Case
{
    const char* name;
    const char* steps;          // pairs of operation and entry
    const char* expected;       // the live entries in order
};

const Case kCases[] = {
    {"FirstRemoved", "+a+b+c+d+e-a", "bcde"},
    {"MiddleRemoved", "+a+b+c+d+e-c", "abde"},
    {"LastRemoved", "+a+b+c+d+e-e", "abcd"},
    {"RemovedTwice", "+a+b+c+d+e-c-c", "abde"},
    {"ReaddedGoesLast", "+a+b+c+d+e-b+b", "acdeb"},
    {"ListedTwiceKeepsItsPlace", "+a+b+c+b+a", "abc"},
    {"EveryOtherRemovedBeforeARead", "+a+b+c+d+e+f-b-d-f?a", "ace"},
    {"RemovedAcrossReads", "+a+b+c+d+e-a?a-e?a-c", "bd"},
    {"AllRemovedThenRefilled", "+a+b+c-c-a-b+c+a", "ca"},
    {"InsertedAmongHoles", "+a+c+e+g-c-e<d", "adg"},
    {"InsertedBeforeTheFirst", "+c+e-e<a", "ac"},
    {"InsertedAfterAll", "+a+b-b<f", "af"},
    {"SortedAmongHoles", "+a+c+b+e+d-csa", "edba"},
    {"SortedThenRemovedAndAppended", "+b+a+dsa-d+c", "bac"},
    {"ClearedAmongHolesThenRefilled", "+a+b+c-b0a+c+b", "cb"},
};

class OrderedPointerListCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(OrderedPointerListCases, LeavesTheLiveEntriesInOrderWithTheirPositions)
{
    char entries[] = "abcdefgh";
    OrderedPointerList<char> list;
    const std::string steps = GetParam().steps;
    for (size_t i = 0; i + 1 < steps.size(); i += 2)
    {
        char* entry = &entries[steps[i + 1] - 'a'];
        switch (steps[i])
        {
        case '+': list.PushBack(entry); break;
        case '<': list.InsertBefore(entry, [entry](const char* listed) { return *listed > *entry; }); break;
        case '-': list.Remove(entry); break;
        case '?': list.Entries(); break;
        case 's': list.Sort([](const char* a, const char* b) { return *a > *b; }); break;
        case '0': list.Clear(); break;
        default: FAIL() << "unknown step " << steps[i];
        }
    }
    const std::string expected = GetParam().expected;
    std::string order;
    for (const char* entry : list.Entries())
        order += *entry;
    EXPECT_EQ(expected, order);
    EXPECT_EQ(expected.size(), list.Size());
    for (char& entry : entries)
    {
        if (entry == '\0')
            continue;
        const size_t at = expected.find(entry);
        EXPECT_EQ(at != std::string::npos, list.Contains(&entry)) << entry;
        EXPECT_EQ(at != std::string::npos ? at : expected.size(), list.PositionOf(&entry)) << entry;
    }
    std::string walked;
    list.ForEach([&walked](char& entry) { walked += entry; });
    EXPECT_EQ(expected, walked);
}

INSTANTIATE_TEST_SUITE_P(Steps, OrderedPointerListCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(OrderedPointerList, RemovalReportsWhetherTheEntryWasListed)
{
    int entries[2] = {};
    OrderedPointerList<int> list;
    list.PushBack(&entries[0]);
    EXPECT_TRUE(list.Remove(&entries[0]));
    EXPECT_FALSE(list.Remove(&entries[0]));
    EXPECT_FALSE(list.Remove(&entries[1]));
}

// A walk skips what it removes ahead of itself and visits what it appends.
TEST(OrderedPointerList, AWalkSeesTheChangesItMakes)
{
    char entries[] = "abcde";
    OrderedPointerList<char> list;
    for (int i = 0; i < 4; ++i)
        list.PushBack(&entries[i]);
    std::string walked;
    list.ForEach([&](char& entry) {
        walked += entry;
        if (entry == 'a')
            list.Remove(&entries[2]);
        if (entry == 'b')
            list.PushBack(&entries[4]);
    });
    EXPECT_EQ("abde", walked);
}

// Sorting keeps ties in their order and the positions follow the sorted order.
TEST(OrderedPointerList, AStableSortAfterRemovalsRenumbers)
{
    // value / 10 is the key: ties in the tens keep their list order
    int entries[] = {31, 10, 22, 12, 35, 20};
    OrderedPointerList<int> list;
    for (int& entry : entries)
        list.PushBack(&entry);
    list.Remove(&entries[4]);
    list.StableSort([](const int* a, const int* b) { return *a / 10 < *b / 10; });
    std::vector<int> order;
    for (const int* entry : list.Entries())
        order.push_back(*entry);
    EXPECT_EQ((std::vector<int>{10, 12, 22, 20, 31}), order);
    EXPECT_EQ(2u, list.PositionOf(&entries[2]));
    EXPECT_EQ(4u, list.PositionOf(&entries[0]));
}
}
