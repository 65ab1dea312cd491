#include "Runtime/File/ConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ToUTF16
{
    ConversionResult result;
    std::u16string text;
    size_t consumed;
};

ToUTF16 FromUTF8(const std::string& bytes, bool lenient, size_t room = 64)
{
    std::vector<char16_t> out(room);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes.data());
    char16_t* target = out.data();
    const ConversionResult result = ConvertUTF8toUTF16(&source, source + bytes.size(), &target, out.data() + room, lenient);
    return { result, std::u16string(out.data(), target), static_cast<size_t>(source - reinterpret_cast<const uint8_t*>(bytes.data())) };
}

TEST(ConvertUTF, UTF8ToUTF16Cases)
{
    struct Case { std::string utf8; bool lenient; ConversionResult result; std::u16string text; };
    const Case cases[] = {
        { "\xE2\x82\xAC", false, kConversionOK, u"\u20AC" },
        { "\xF0\x9F\x98\x80", false, kConversionOK, u"\U0001F600" },        // a surrogate pair, both modes
        { "\xF0\x9F\x98\x80", true, kConversionOK, u"\U0001F600" },
        { "\xED\xA0\x80", false, kSourceIllegal, u"" },                   // an encoded surrogate
        { "\xED\xA0\x80", true, kSourceIllegal, u"" },
        { "\xC0\x80", true, kSourceIllegal, u"" },                        // overlong zero
        { "a\xE2\x82", false, kSourceExhausted, u"a" },
        { "\xF8\x88\x80\x80\x80", true, kSourceIllegal, u"" },            // five bytes
    };
    for (const Case& c : cases)
    {
        const ToUTF16 converted = FromUTF8(c.utf8, c.lenient);
        EXPECT_EQ(c.result, converted.result) << c.utf8;
        EXPECT_EQ(c.text, converted.text) << c.utf8;
    }
}

TEST(ConvertUTF, TargetEndIsRespected)
{
    const ToUTF16 pair = FromUTF8("a\xF0\x9F\x98\x80", false, 2);
    EXPECT_EQ(kTargetExhausted, pair.result);
    EXPECT_EQ(u"a", pair.text);
    EXPECT_EQ(1u, pair.consumed); // stays at the character that did not fit
}

TEST(ConvertUTF, IsLegalUTF8)
{
    struct Case { std::string bytes; bool legal; };
    const Case cases[] = {
        { "a", true }, { "\xC2\xA9", true }, { "\xC1\xBF", false }, { "\xE0\x9F\x80", false }, { "\xE0\xA0\x80", true },
        { "\xED\x9F\xBF", true }, { "\xF0\x8F\x80\x80", false }, { "\xF4\x90\x80\x80", false }, { "\xF5\x80\x80\x80", false },
        { "\xE2\x28\xA1", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.legal, IsLegalUTF8(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size()))) << c.bytes;
    EXPECT_FALSE(IsLegalUTF8(reinterpret_cast<const uint8_t*>("abcde"), 5));
}

struct ToUTF8
{
    ConversionResult result;
    std::string text;
    size_t consumed;
};

ToUTF8 FromUTF16(const std::u16string& units, bool lenient, size_t room = 64)
{
    std::vector<uint8_t> out(room);
    const char16_t* source = units.data();
    uint8_t* target = out.data();
    const ConversionResult result = ConvertUTF16toUTF8(&source, units.data() + units.size(), &target, out.data() + room, lenient);
    return { result, std::string(out.begin(), out.begin() + (target - out.data())), static_cast<size_t>(source - units.data()) };
}

TEST(ConvertUTF, UTF16ToUTF8Cases)
{
    struct Case { std::u16string units; bool lenient; ConversionResult result; std::string text; };
    const Case cases[] = {
        { std::u16string{ 0xD83D, 0xDE00 }, false, kConversionOK, "\xF0\x9F\x98\x80" },
        { std::u16string{ 0xDE00 }, false, kSourceIllegal, "" },
        { std::u16string{ 0xDE00 }, true, kConversionOK, "\xED\xB8\x80" },
        { std::u16string{ 0xD83D, u'a' }, false, kSourceIllegal, "" },
        { std::u16string{ 0xD83D, u'a' }, true, kConversionOK, "\xED\xA0\xBD" "a" },
        { std::u16string{ u'x', 0xD83D }, false, kConversionOK, "x\xED\xA0\xBD" },   // a high surrogate at the end
        { u"A\u00E9\u20AC", false, kConversionOK, "A\xC3\xA9\xE2\x82\xAC" },
    };
    for (const Case& c : cases)
    {
        const ToUTF8 converted = FromUTF16(c.units, c.lenient);
        EXPECT_EQ(c.result, converted.result);
        EXPECT_EQ(c.text, converted.text);
    }
}

TEST(ConvertUTF, ThreeByteCharacterWithTwoBytesOfRoomStaysPut)
{
    const ToUTF8 converted = FromUTF16(u"a\u20AC", false, 3);
    EXPECT_EQ(kTargetExhausted, converted.result);
    EXPECT_EQ("a", converted.text);
    EXPECT_EQ(1u, converted.consumed);
}

TEST(ConvertUTF, LenientWholeTextConversion)
{
    char16_t out[16];
    size_t units = 99;
    EXPECT_TRUE(ConvertUTF8toUTF16Lenient("ab\xF0\x9F\x98\x80" "c\xE2\x82", 9, out, units));
    EXPECT_EQ(5u, units); // a, b, the pair, c; the cut-off tail dropped
    EXPECT_EQ(0xD83D, out[2]);
    EXPECT_FALSE(ConvertUTF8toUTF16Lenient("a\xC0\x80", 3, out, units));
    EXPECT_EQ(0u, units);
}
}
