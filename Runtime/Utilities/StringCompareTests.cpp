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

TEST(StringCompare, PrefixAndSuffixTests)
{
    struct Case { const char* s; const char* affix; bool begins, beginsI, ends, endsI; };
    const Case cases[] = {
        {"abc", "", true, true, true, true},        {"", "", true, true, true, true},
        {"", "a", false, false, false, false},      {"abc", "A", false, true, false, false},
        {"abc", "abcd", false, false, false, false}, {"abc", "ab", true, true, false, false},
        {"abc", "abC", false, true, false, true},   {"abc", "C", false, false, false, true},
        {"abc", "bc", false, false, true, true},    {"abc", "BC", false, false, false, true},
        {"bc", "ABC", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const size_t length = std::strlen(c.s);
        const size_t affixLength = std::strlen(c.affix);
        EXPECT_EQ(c.begins, BeginsWith(c.s, c.affix)) << c.s << " / " << c.affix;
        EXPECT_EQ(c.beginsI, BeginsWithCaseInsensitive(c.s, c.affix)) << c.s << " / " << c.affix;
        EXPECT_EQ(c.ends, EndsWith(c.s, length, c.affix, affixLength)) << c.s << " / " << c.affix;
        EXPECT_EQ(c.endsI, EndsWithCaseInsensitive(c.s, length, c.affix, affixLength)) << c.s << " / " << c.affix;
    }
}
