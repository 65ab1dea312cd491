#include "Runtime/Utilities/StringConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(StringConversion, NumbersToText)
{
    EXPECT_EQ("-123456", IntToString(-123456));
    EXPECT_EQ("4294967295", UnsignedIntToString(4294967295u));
    EXPECT_EQ("-1099511627776", Int64ToString(-1099511627776LL));
    EXPECT_EQ("1099511627776", UnsignedInt64ToString(1099511627776ULL));
    EXPECT_EQ("1.500000", DoubleToString(1.5));
    EXPECT_EQ("2.50", FloatToString(2.5f, "%.2f"));
}

TEST(StringConversion, FloatToStringNamesNonFiniteValuesWhateverTheFormat)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const char* format : {"%f", "%.3g", "%e"})
    {
        EXPECT_EQ("NaN", FloatToString(std::nanf(""), format));
        EXPECT_EQ("-Infinity", FloatToString(-inf, format));
        EXPECT_EQ("Infinity", FloatToString(inf, format));
    }
}

TEST(StringConversion, StringToIntParsesLikeAtoi)
{
    EXPECT_EQ(-42, StringToInt("  -42x"));
    EXPECT_EQ(0, StringToInt("abc"));
}

TEST(StringConversion, SimpleStringToFloatReadsSignDigitsAndFraction)
{
    struct Case { const char* text; float value; int consumed; };
    const Case cases[] = {
        {"-1024.500", -1024.5f, 9}, {"12.", 12.0f, 3}, {"1e5", 1.0f, 1}, {"+0.25", 0.25f, 5}, {"x", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(3.5f, SimpleStringToFloat("3.5"));
}

TEST(StringConversion, IsStringNumber)
{
    for (const char* yes : {"-3.5", "1,5", "+7", "42", ".5"})
        EXPECT_TRUE(IsStringNumber(yes)) << yes;
    for (const char* no : {"", "+", "1-2", "1.2.3", "12a", "1.,2", "-"})
        EXPECT_FALSE(IsStringNumber(no)) << no;
    EXPECT_TRUE(IsStringNumber(TolvaStr("10")));
}

TEST(StringConversion, VersionStringToNumberPacksTheFields)
{
    struct Case { const char* text; std::uint32_t number; };
    const Case cases[] = {
        {"1.2.3p4", 0x0123A004u}, {"1.2", 0x01208000u}, {"", 0u}, {"5p1", 0x0500A001u},
        {"12.3.4f1", 0x12348001u}, {"2.0.1b123", 0x02016123u}, {"3.1.0x7", 0x03100007u}, {"4.5.6a", 0x04564000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.number, VersionStringToNumber(c.text)) << c.text;
}

TEST(StringConversion, HexRoundTripAndNonHexDigitsReadAsZero)
{
    const unsigned char bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    char hex[9] = {};
    EXPECT_EQ(4u, BytesToHexString(bytes, 4, hex));
    EXPECT_STREQ("007fa5ff", hex);

    unsigned char back[4] = {};
    HexStringToBytes("007FA5ff", 4, back);
    EXPECT_EQ(0, std::memcmp(bytes, back, 4));

    unsigned char odd[2] = {0xEE, 0xEE};
    HexStringToBytes("zg1x", 2, odd);
    EXPECT_EQ(0x00, odd[0]);
    EXPECT_EQ(0x10, odd[1]);
}
