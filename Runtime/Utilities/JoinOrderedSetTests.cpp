/*
 * Drives the set with short scripts of joins and leaves, then compares its order, size and
 * membership with results worked by hand.
 */
#include "Runtime/Utilities/JoinOrderedSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Members joining and leaving among many in several orders: the members left, in joining order,
// and each one's membership, worked by hand.
TEST(JoinOrderedSetTest, LeavingAmongManyKeepsTheOthersInJoiningOrder)
{
    struct Case
    {
        const char* name;
        std::string steps;              // a..f joins, A..F leaves
        std::string left;
    };
    // In "abcdeAfaD", a leaves (bcde), f and a join at the end (bcdefa), and d leaves, which gives
    // bcefa.
    const Case cases[] = {
        {"joined", "abcde", "abcde"},
        {"first leaves", "abcdeA", "bcde"},
        {"middle leaves", "abcdeC", "abde"},
        {"last leaves", "abcdeE", "abcd"},
        {"leaving twice", "abcdeCC", "abde"},
        {"joining twice lists once, in the first place", "abcdeb", "abcde"},
        {"rejoins at the end", "abcdeBb", "acdeb"},
        {"leaves, others join, rejoins", "abcdeAfaD", "bcefa"},
        {"all leave, then one joins", "abcdeEDCBAc", "c"},
        {"never joined", "abF", "ab"},
    };
    // Only the addresses matter; the characters are never read.
    char storage[6];
    // Both cases of a letter map to one slot: 'c' and 'C' give &storage[2].
    const auto member = [&storage](char name) { return &storage[name - (name >= 'a' ? 'a' : 'A')]; };
    for (const Case& c : cases)
    {
        JoinOrderedSet<char> list;
        for (char step : c.steps)
        {
            if (step >= 'a')
                list.PushBack(member(step));
            else
                list.Remove(member(step));
        }
        std::string left;
        for (char* listed : list)
            left += char('a' + (listed - storage));
        EXPECT_EQ(c.left, left) << c.name;
        EXPECT_EQ(c.left.size(), list.size()) << c.name;
        // Asks for all six, including those absent, so the lookup table is checked against the
        // list.
        for (char name = 'a'; name <= 'f'; ++name)
            EXPECT_EQ(c.left.find(name) != std::string::npos, list.Contains(member(name))) << c.name << " " << name;
    }
}

TEST(JoinOrderedSetTest, AddingAndRemovingReportWhetherTheSetChanged)
{
    char storage[2];
    char* a = &storage[0];
    JoinOrderedSet<char> list;
    EXPECT_TRUE(list.PushBack(a));
    EXPECT_FALSE(list.PushBack(a));
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_TRUE(list.empty());
    list.PushBack(a);
    list.Clear();
    // Clear must empty the lookup table too; a leftover place would make a later PushBack refuse
    // the member.
    EXPECT_FALSE(list.Contains(a));
}
}
