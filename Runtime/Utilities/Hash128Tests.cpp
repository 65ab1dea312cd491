/*
 * Pins the text form of a 128-bit hash and how input that is too short, too long or not hex is
 * treated, mostly by comparing printed digits.
 */
#include "Runtime/Utilities/Hash128.h"

#include <gtest/gtest.h>

TEST(Hash128, DefaultIsZeroAndPrintsAsThirtyTwoZeros)
{
    const Hash128 zero;
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ(TolvaStr(32, '0'), Hash128ToString(zero));
}

TEST(Hash128, PrintsEachByteHighDigitFirst)
{
    uint8_t bytes[16];
    // Each byte raises both digits by one. The last is 15 * 17 + 10 = 265, which the cast wraps to
    // 0x09.
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i * 17 + 0x0A);
    EXPECT_EQ("0a1b2c3d4e5f708192a3b4c5d6e7f809", Hash128ToString(Hash128FromBytes(bytes, 16)));
}

TEST(Hash128, FromBytesTakesAtMostSixteen)
{
    const uint8_t bytes[20] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    const Hash128 shortHash = Hash128FromBytes(bytes, 3);
    EXPECT_EQ("01020300000000000000000000000000", Hash128ToString(shortHash));
    EXPECT_EQ("0102030405060708090a0b0c0d0e0f10", Hash128ToString(Hash128FromBytes(bytes, 20)));
}

TEST(Hash128, HexParsingTable)
{
    struct Case { TolvaStr text; TolvaStr printed; };
    // "abc" loses its unpaired digit, 36 digits are cut to 32, and in "zz1g" each non-hex
    // character counts as 0, giving the bytes 00 and 10.
    const Case cases[] = {
        { "abc", "ab000000000000000000000000000000" },
        { "", TolvaStr(32, '0') },
        { "0A1b2C3d4E5f708192A3B4C5D6E7F809", "0a1b2c3d4e5f708192a3b4c5d6e7f809" },
        { "0a1b2c3d4e5f708192a3b4c5d6e7f809ffff", "0a1b2c3d4e5f708192a3b4c5d6e7f809" },
        { "zz1g", "0010000000000000000000000000000" "0" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.printed, Hash128ToString(HexStringToHash128(c.text))) << c.text;
        EXPECT_EQ(c.printed, Hash128ToString(HexStringToHash128(c.text.data(), c.text.size()))) << c.text;
    }
}

TEST(Hash128, RoundTripsThroughText)
{
    uint8_t bytes[16];
    // Values run from 255 down to 60, so both digits of a byte are exercised.
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(255 - i * 13);
    const Hash128 hash = Hash128FromBytes(bytes, 16);
    EXPECT_EQ(hash, HexStringToHash128(Hash128ToString(hash)));
    EXPECT_TRUE(hash.IsValid());
}
