/*
 * Checks that inserts are filled in order and that a null format leaves nothing behind.
 */
#include "PlatformDependent/Win/FormatWideMessage.h"

#include <gtest/gtest.h>

TEST(FormatWideMessage, InsertsTakeTheArgumentsInOrder)
{
    const char16_t* name = u"player";
    const ULONG_PTR arguments[] = {reinterpret_cast<ULONG_PTR>(name), 5, 0x1f};
    std::u16string result = u"stale";
    FormatWideMessage(result, u"%1!s! %2!u! (%3!#x!)", arguments);
    EXPECT_EQ(u"player 5 (0x1f)", result);
}

TEST(FormatWideMessage, TextThatCannotBeFormattedGivesAnEmptyResult)
{
    // The old content shows that a failed call still clears the result.
    std::u16string result = u"stale";
    FormatWideMessage(result, nullptr, nullptr);
    EXPECT_TRUE(result.empty());
}
