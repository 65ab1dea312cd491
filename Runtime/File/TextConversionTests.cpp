/*
 * Checks the text conversions on short literals: exact lengths, replacement of bad bytes,
 * surrogate pairs, null input, a buffer that is too small and the separators of paths.
 */
#include "Runtime/File/TextConversion.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextConversion, UTF8ToWideHasExactlyTheConvertedLength)
{
    TolvaWStr wide;
    // Five bytes give three units, since the euro sign takes three bytes. The literal is split so
    // that "b" is not read as another hex digit of the escape.
    ConvertUTF8ToWide("a\xE2\x82\xAC" "b", 5, wide);
    EXPECT_EQ(u"a\u20ACb", std::u16string(wide.data(), wide.size()));
    ConvertUTF8ToWide("abc", 0, wide);
    EXPECT_TRUE(wide.empty());
    ConvertUTF8ToWide("x\xFFy", 3, wide);
    EXPECT_EQ(u"x\uFFFDy", std::u16string(wide.data(), wide.size()));
}

TEST(TextConversion, WideToUTF8)
{
    // Starts with old text to show that null input clears the output.
    TolvaStr text = "stale";
    ConvertWideToUTF8(nullptr, text);
    EXPECT_TRUE(text.empty());
    // The character lies above U+FFFF, so two units must combine into one four-byte sequence.
    ConvertWideToUTF8(u"\U0001F600!", text);
    EXPECT_EQ("\xF0\x9F\x98\x80!", text);
    ConvertWideToMultiByte(u"abc", 3, text, 1252);
    EXPECT_TRUE(text.empty()); // no code page but UTF-8 here
}

TEST(TextConversion, BufferOneCharacterTooSmallGivesZeroAndAnEmptyString)
{
    // The buffer is larger than the sizes passed below, so only the size argument decides whether
    // the text fits.
    char16_t buffer[8] = { u'q', u'q', u'q', u'q' };
    EXPECT_EQ(0u, ConvertUTF8ToWideBuffer("abcd", buffer, 4));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(5u, ConvertUTF8ToWideBuffer("abcd", buffer, 5)); // four characters and the terminator
    EXPECT_EQ(u"abcd", std::u16string(buffer));
}

TEST(TextConversion, PathConversionsSwapSeparators)
{
    TolvaWStr wide;
    ConvertUTF8PathToWindowsPath("C:/Games/\xC3\xA9t\xC3\xA9/data", wide);
    EXPECT_EQ(u"C:\\Games\\\u00E9t\u00E9\\data", std::u16string(wide.data(), wide.size()));
    TolvaStr back;
    ConvertWindowsPathToUTF8(wide.c_str(), back);
    // The round trip restores the input because it held no backslash of its own.
    EXPECT_EQ("C:/Games/\xC3\xA9t\xC3\xA9/data", back);
    ConvertWindowsPathToUTF8(nullptr, back);
    EXPECT_TRUE(back.empty());
}
}
