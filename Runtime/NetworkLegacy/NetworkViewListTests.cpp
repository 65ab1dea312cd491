/*
 * Runs NetworkViewList through scripted joins and leaves and compares its order, size and
 * membership with results worked out by hand. The list is given addresses inside a small char
 * array in place of real views, which is enough because it stores pointers and the tests read back
 * addresses only. One test replays step strings on a fresh list per case; the other checks what
 * PushBack, Remove and Clear report and leave behind.
 */
#include "Runtime/NetworkLegacy/NetworkViewList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Views joining and leaving among many in several orders: the views left, in joining order, and
// each one's membership, worked by hand. The list holds the views' addresses only.
TEST(NetworkViewListTest, LeavingAmongManyKeepsTheOthersInJoiningOrder)
{
    struct Case
    {
        const char* name;
        std::string steps;              // a..f joins, A..F leaves
        std::string left;
    };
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
    char storage[6];
    // Upper and lower case of a letter give the same address: 'c' and 'C' both give &storage[2],
    // so "C" removes what "c" added.
    const auto view = [&storage](char name) { return reinterpret_cast<NetworkView*>(&storage[name - (name >= 'a' ? 'a' : 'A')]); };
    for (const Case& c : cases)
    {
        NetworkViewList list;
        for (char step : c.steps)
        {
            if (step >= 'a')
                list.PushBack(view(step));
            else
                list.Remove(view(step));
        }
        std::string left;
        // An entry's distance from storage is its letter's index, so the list turns back into text
        // in its own order.
        for (NetworkView* listed : list)
            left += char('a' + (reinterpret_cast<char*>(listed) - storage));
        EXPECT_EQ(c.left, left) << c.name;
        EXPECT_EQ(c.left.size(), list.size()) << c.name;
        // Goes over all six letters, so Contains must also answer false for views that left or
        // never joined.
        for (char name = 'a'; name <= 'f'; ++name)
            EXPECT_EQ(c.left.find(name) != std::string::npos, list.Contains(view(name))) << c.name << " " << name;
    }
}

TEST(NetworkViewListTest, AddingAndRemovingReportWhetherTheListChanged)
{
    char storage[2];
    NetworkView* a = reinterpret_cast<NetworkView*>(&storage[0]);
    NetworkViewList list;
    EXPECT_TRUE(list.PushBack(a));
    EXPECT_FALSE(list.PushBack(a));
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_TRUE(list.empty());
    list.PushBack(a);
    list.Clear();
    EXPECT_FALSE(list.Contains(a));
}
}
