#include "Runtime/Utilities/StringCompare.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StringCompare, ToLowerFoldsOnlyAsciiCapitals)
{
    EXPECT_EQ('a', ToLower('A'));
    EXPECT_EQ('z', ToLower('Z'));
    EXPECT_EQ('[', ToLower('['));
    EXPECT_EQ('@', ToLower('@'));
    EXPECT_EQ(static_cast<char>(0xC4), ToLower(static_cast<char>(0xC4)));
}

TEST(StringCompare, ComparesBytesWithAndWithoutFolding)
{
    EXPECT_EQ(0, StrICmp("ABcd", "abCd"));
    EXPECT_GT(StrICmp("ab", ""), 0);
    EXPECT_LT(StrICmp("", "ab"), 0);
    EXPECT_GT(StrCmp("abcd", "abCd"), 0);
    EXPECT_EQ(0, StrCmp("abc", "abc"));
    EXPECT_GT(StrCmp("\xC4", "a"), 0) << "bytes compare unsigned";
    EXPECT_EQ(0, StrNICmp("ab", "ABde", 2));
    EXPECT_GT(StrNICmp("abe", "ABde", 3), 0);
    EXPECT_EQ(0, StrNICmp("x", "y", 0));
    EXPECT_EQ(0, StrNICmp("ab", "AB", 10));
}

TEST(StringCompare, PrefixTests)
{
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_TRUE(BeginsWith("", ""));
    EXPECT_FALSE(BeginsWith("", "a"));
    EXPECT_FALSE(BeginsWith("abc", "A"));
    EXPECT_FALSE(BeginsWith("abc", "abcd"));
    EXPECT_TRUE(BeginsWith("abc", "ab"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("abc", "abC"));
    EXPECT_FALSE(BeginsWithCaseInsensitive("ab", "abC"));
}

TEST(StringCompare, SuffixTests)
{
    auto endsWith = [](const char* s, const char* suffix) { return EndsWith(s, std::strlen(s), suffix, std::strlen(suffix)); };
    auto endsWithI = [](const char* s, const char* suffix) {
        return EndsWithCaseInsensitive(s, std::strlen(s), suffix, std::strlen(suffix));
    };
    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_FALSE(endsWith("abc", "C"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_FALSE(endsWith("bc", "abc"));
    EXPECT_TRUE(endsWithI("abc", "BC"));
    EXPECT_FALSE(endsWithI("bc", "ABC"));
}
