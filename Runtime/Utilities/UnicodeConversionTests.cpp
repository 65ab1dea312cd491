#include "Runtime/Utilities/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
bool Convert(const std::string& utf8, std::u16string& out)
{
    char16_t buffer[64];
    size_t count = 99;
    const bool ok = ConvertUTF8toUTF16(utf8.data(), utf8.size(), buffer, count);
    out.assign(buffer, count);
    return ok;
}
}

TEST(ConvertUTF8toUTF16, ValidTextTable)
{
    struct Case { std::string utf8; std::u16string utf16; };
    const Case cases[] = {
        { "", u"" },
        { "plain", u"plain" },
        { "caf\xC3\xA9", u"caf\u00E9" },
        { "\xE2\x82\xAC", u"\u20AC" },
        { "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "\xF4\x8F\xBF\xBF", u"\U0010FFFF" },
        { "\xEF\xBF\xBF", u"\uFFFF" },
    };
    for (const Case& c : cases)
    {
        std::u16string out;
        EXPECT_TRUE(Convert(c.utf8, out)) << c.utf8;
        EXPECT_EQ(c.utf16, out) << c.utf8;
    }
}

TEST(ConvertUTF8toUTF16, MalformedTextGivesZeroUnits)
{
    const std::string cases[] = {
        "\x80",                 // stray continuation
        "ab\xC3",               // truncated
        "\xE2\x82",             // truncated
        "\xC0\xAF",             // overlong
        "\xE0\x80\xAF",         // overlong
        "\xED\xA0\x80",         // surrogate
        "\xF4\x90\x80\x80",     // beyond U+10FFFF
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xC3\x28",             // bad continuation
    };
    for (const std::string& text : cases)
    {
        std::u16string out = u"x";
        EXPECT_FALSE(Convert(text, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(ConvertUTF16toUTF8, EncodesSurrogatePairsAndStopsAtWholeCharacters)
{
    // "Aé€" and U+1F600 as a surrogate pair: 1 + 2 + 3 + 4 bytes.
    const char16_t text[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00};
    EXPECT_EQ(std::string("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), ConvertUTF16toUTF8(text, 5, 1024));
    EXPECT_EQ(std::string("A\xC3\xA9"), ConvertUTF16toUTF8(text, 5, 5));
    const char16_t lone[] = {0xDC00, u'x'};
    EXPECT_EQ(std::string("\xEF\xBF\xBDx"), ConvertUTF16toUTF8(lone, 2, 1024));
}
