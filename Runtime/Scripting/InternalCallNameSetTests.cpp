/*
 * These tests pin down what callers of the name set rely on: a name is added once, keeps its first
 * place, is held as the set's own copy and is matched as a whole. They also reach the edges of its
 * storage, with an empty name, a name larger than a text block, and enough names to make the table
 * grow repeatedly.
 */
#include "Runtime/Scripting/InternalCallNameSet.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Distinct numbers give distinct names, as the number ends the name: 100 gives
// "TolvaEngine.Probe3::Method100".
std::string NumberedName(int number)
{
    return "TolvaEngine.Probe" + std::to_string(number % 97) + "::Method" + std::to_string(number);
}
}

TEST(InternalCallNameSet, ANameIsAddedOnceAndKeepsItsFirstPlace)
{
    InternalCallNameSet names;
    EXPECT_FALSE(names.Contains("TolvaEngine.Screen::get_width"));
    EXPECT_TRUE(names.Insert("TolvaEngine.Screen::get_width"));
    EXPECT_TRUE(names.Insert("TolvaEngine.Screen::get_height"));
    EXPECT_FALSE(names.Insert("TolvaEngine.Screen::get_width"));
    EXPECT_TRUE(names.Insert("TolvaEngine.Time::get_time"));
    EXPECT_TRUE(names.Contains("TolvaEngine.Screen::get_width"));
    // One character less or more is a different name.
    EXPECT_FALSE(names.Contains("TolvaEngine.Screen::get_widt"));
    EXPECT_FALSE(names.Contains("TolvaEngine.Screen::get_width2"));
    EXPECT_EQ((std::vector<std::string_view>{"TolvaEngine.Screen::get_width", "TolvaEngine.Screen::get_height", "TolvaEngine.Time::get_time"}),
              names.Names());
    EXPECT_EQ(3u, names.Size());
}

TEST(InternalCallNameSet, TheSetHoldsItsOwnCopiesOfTheNames)
{
    InternalCallNameSet names;
    std::string name = "TolvaEngine.Input::GetKey";
    ASSERT_TRUE(names.Insert(name));
    // Changes the caller's string, which would alter or lose the stored name if the set kept a
    // view of it.
    name.assign("TolvaEngine.Input::GetAxis");
    EXPECT_TRUE(names.Contains("TolvaEngine.Input::GetKey"));
    EXPECT_FALSE(names.Contains(name));
    EXPECT_EQ("TolvaEngine.Input::GetKey", names.Names()[0]);
}

TEST(InternalCallNameSet, AnEmptyNameAndANameLongerThanABlockAreNamesLikeAnyOther)
{
    InternalCallNameSet names;
    const std::string longName(100000, 'x');
    // Asked before any insertion, when the set has no table to probe.
    EXPECT_FALSE(names.Contains(""));
    EXPECT_TRUE(names.Insert(""));
    EXPECT_TRUE(names.Contains(""));
    EXPECT_FALSE(names.Insert(""));
    EXPECT_TRUE(names.Insert("TolvaEngine.A::B"));
    EXPECT_TRUE(names.Insert(longName));
    // The long name fills a block of its own exactly, so this one has to start another.
    EXPECT_TRUE(names.Insert("TolvaEngine.A::C"));
    EXPECT_TRUE(names.Contains(longName));
    EXPECT_FALSE(names.Contains(longName.substr(1)));
    EXPECT_EQ((std::vector<std::string_view>{"", "TolvaEngine.A::B", longName, "TolvaEngine.A::C"}), names.Names());
}

TEST(InternalCallNameSet, ThousandsOfNamesAreAllFoundInTheirOrder)
{
    // More names than the first table holds and than one block of text takes, inserted twice.
    const int kCount = 9000;
    InternalCallNameSet names;
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(round == 0, names.Insert(NumberedName(i))) << i;
    }
    ASSERT_EQ(size_t(kCount), names.Size());
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(NumberedName(i), names.Names()[i]);
        EXPECT_TRUE(names.Contains(NumberedName(i))) << i;
        // Numbers from 9000 to 17999 were not inserted.
        EXPECT_FALSE(names.Contains(NumberedName(i + kCount))) << i;
    }
}
