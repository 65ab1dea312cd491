/*
 * Checks a byte-wise XOR whose key stream is the repeating key with the byte's index added, and
 * its hex-text form. The raw calls may write over their own input, and a second pass with the same
 * key undoes the first.
 */
#include "Runtime/Utilities/XORScramble.h"

#include <gtest/gtest.h>

TEST(XORScramble, KeyStreamIsKeyByteplusIndex)
{
    const unsigned char key[] = {0x10, 0xFF};
    const unsigned char data[] = {0x00, 0x00, 0x00, 0x00};
    unsigned char out[4];
    XORCrypt(key, 2, data, 4, out);
    EXPECT_EQ(0x10, out[0]);
    EXPECT_EQ(0x00, out[1]) << "(0xFF + 1) mod 256";
    // The index added is the position in the data, not in the key: key[0] + 2 gives 0x12, and 0xFF
    // + 3 wraps to 0x02.
    EXPECT_EQ(0x12, out[2]);
    EXPECT_EQ(0x02, out[3]);
}

TEST(XORScramble, TwiceGivesTheInputBackInPlace)
{
    TolvaStr key = "secret";
    TolvaStr text(700, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7);
    TolvaStr work = text;
    XORCrypt(key.data(), key.size(), work.data(), work.size(), &work[0]);
    EXPECT_NE(text, work);
    XORCrypt(key.data(), key.size(), work.data(), work.size(), &work[0]);
    EXPECT_EQ(text, work);
}

TEST(XORScramble, EmptyKeyChangesNothing)
{
    TolvaStr data = "abc";
    TolvaStr out(3, '\0');
    XORCrypt("", 0, data.data(), data.size(), &out[0]);
    EXPECT_EQ(data, out);
    TolvaStr hex;
    XOREncryptToHexString("", data, hex);
    EXPECT_EQ("616263", hex);
}

TEST(XORScramble, HexFormRoundTripsAndIsLowerCase)
{
    TolvaStr key = "k3y";
    // The explicit length of 12 keeps the zero byte inside the text.
    TolvaStr data("player\0name\xff", 12);
    TolvaStr hex;
    XOREncryptToHexString(key, data, hex);
    EXPECT_EQ(2 * data.size(), hex.size());
    EXPECT_EQ(TolvaStr::npos, hex.find_first_not_of("0123456789abcdef"));

    TolvaStr back;
    XORDecryptFromHexString(key, hex, back);
    EXPECT_EQ(data, back);

    XORDecryptFromHexString(key, "", back);
    EXPECT_EQ("", back);
}
