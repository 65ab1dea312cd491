#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    int LengthOf(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        int length = VsnPrintfLength(format, args);
        va_end(args);
        return length;
    }
}

TEST(Format, FormatsLikePrintfAndCutsAtTheBufferLimit)
{
    EXPECT_EQ("7 x -1099511627776", Format("%d %s %lld", 7, "x", -1099511627776LL));
    TolvaStr longText(20000, 'a');
    TolvaStr cut = Format("%s", longText.c_str());
    EXPECT_EQ(10239u, cut.size());
    EXPECT_EQ(longText.substr(0, 10239), cut);
}

TEST(Format, VsnPrintfLengthCountsWithoutTerminator)
{
    EXPECT_EQ(5, LengthOf("%d-%s", 12, "ab"));
    EXPECT_EQ(0, LengthOf(""));
}

TEST(FormatOrdered, SubstitutesNumberedPlaceholders)
{
    EXPECT_EQ("Hello world", FormatOrdered("Hello {0}", "world", nullptr));
    EXPECT_EQ("life is life", FormatOrdered("{0} is {0}", "life", nullptr));
    EXPECT_EQ("Hello world", FormatOrdered("{1} {0}", "world", "Hello", nullptr));
    EXPECT_EQ("Hello  world", FormatOrdered("Hello {42} world", "x", nullptr));
    EXPECT_EQ("{Hello {world}} {0} foo bar",
              FormatOrdered("{{Hello {{world}}}} {{0}} {1} {0}", "bar", "foo", nullptr));
    EXPECT_EQ("abcdefghij", FormatOrdered("{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}", "a", "b", "c", "d", "e", "f", "g",
                                          "h", "i", "j", nullptr));
    EXPECT_EQ("b", FormatOrdered("{10}", "a", "b", nullptr));
    EXPECT_EQ("xa", FormatOrdered("x{0!", "a", nullptr)) << "an unclosed placeholder runs to the end";
}

TEST(FormatOrdered, WithoutArgumentsReturnsTheFormatUnchanged)
{
    EXPECT_EQ("{{a}} {0}", FormatOrdered("{{a}} {0}", nullptr));
}

TEST(FormatBytes, ChoosesTheUnitByMagnitude)
{
    struct Case { std::int64_t bytes; const char* text; };
    const Case cases[] = {
        {0, "0 B"}, {511, "511 B"}, {512, "0.5 KB"}, {1536, "1.5 KB"}, {524288, "0.5 MB"},
        {536870912, "0.50 GB"}, {-1, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatBytes(c.bytes)) << c.bytes;
}
