/*
 * Pins the exact bytes that the bit stream and the string compressor produce, then reads them
 * back. Most bit-level cases put data at an uneven position, because that is where shifting
 * between neighbouring bytes can go wrong. The failure cases check more than the returned false:
 * the read offset must stay put, and the output must be either unchanged (numbers) or an empty
 * string (texts). A change to the layout shows up here as different bytes even when writing and
 * reading still agree with each other.
 */
#include "External/RakNet/BitStream.h"
#include "External/RakNet/StringCompressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;
typedef std::vector<uint8_t> Bytes;

// The byte count is rounded up, so a partly filled last byte is included with its unused low bits
// as zeros.
Bytes BytesOf(const BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, IntegersAndFloatsGoOutBigEndian)
{
    BitStream stream;
    stream.Write(uint16_t(0x0102));
    stream.Write(int32_t(-2));
    stream.Write(uint64_t(0x0102030405060708ull));
    // 1.0f has the IEEE 754 pattern 0x3F800000, which gives the last four expected bytes.
    stream.Write(1.0f);
    EXPECT_EQ(BytesOf(stream), (Bytes{0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0x00, 0x00}));
    uint16_t a = 0;
    int32_t b = 0;
    uint64_t c = 0;
    float d = 0;
    ASSERT_TRUE(stream.Read(a) && stream.Read(b) && stream.Read(c) && stream.Read(d));
    EXPECT_EQ(a, 0x0102);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x0102030405060708ull);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, BitsFillEachByteFromItsHighEnd)
{
    // One bit, six right-aligned bits of 0x2A (101010), then two bytes unaligned:
    // 1 101010 11111111 00000001 -> 1101 0101 1111 1110 0000 001x
    BitStream stream;
    stream.Write(true);
    const uint8_t six = 0x2A;
    stream.WriteBits(&six, 6, true);
    const uint8_t two[2] = {0xFF, 0x01};
    // Seven bits are in use here (0xD4), so 0xFF puts one bit into that byte, making 0xD5, and
    // seven into the next, 0xFE. The 0x01 then adds nothing to 0xFE and leaves 0x02.
    stream.Write(two, 2);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 23u);
    EXPECT_EQ(BytesOf(stream), (Bytes{0xD5, 0xFE, 0x02}));

    bool first = false;
    uint8_t back = 0;
    uint8_t bytes[2] = {};
    ASSERT_TRUE(stream.Read(first));
    ASSERT_TRUE(stream.ReadBits(&back, 6, true));
    ASSERT_TRUE(stream.Read(bytes, 2));
    EXPECT_TRUE(first);
    EXPECT_EQ(back, 0x2A);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x01);
}

TEST(BitStream, RightAlignedWritesTakeWholeLowBytesFirst)
{
    // 14 bits of the little-endian value 0x3ABC: the byte 0xBC whole, then the low six bits of
    // 0x3A (111010): 10111100 111010xx.
    const uint32_t value = 0x3ABC;
    BitStream stream;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 14, true);
    EXPECT_EQ(BytesOf(stream), (Bytes{0xBC, 0xE8}));
    // The 14 bits fill only the first two bytes, so the upper two keep this zero; without it the
    // comparison would see leftovers.
    uint32_t back = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&back), 14, true));
    EXPECT_EQ(back, 0x3ABCu);
}

TEST(BitStream, AReadPastTheEndFailsAndMovesNothing)
{
    BitStream stream;
    // 16 + 1 = 17 bits: too few for a 32-bit read or for skipping 18, while skipping 17 lands
    // exactly on the end.
    stream.Write(uint16_t(7));
    stream.Write(true);
    uint32_t tooWide = 0xAAAAAAAA;
    EXPECT_FALSE(stream.Read(tooWide));
    EXPECT_EQ(tooWide, 0xAAAAAAAAu);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    EXPECT_FALSE(stream.IgnoreBits(18));
    EXPECT_TRUE(stream.IgnoreBits(17));
    bool bit = false;
    EXPECT_FALSE(stream.Read(bit));
}

TEST(BitStream, AnotherStreamIsAppendedBitForBit)
{
    BitStream inner;
    inner.Write(true);
    inner.Write(false);
    inner.Write(true);
    BitStream outer;
    outer.Write(false);
    // The inner stream holds 101 as 0xA0. Taking its high three bits after the leading 0 gives
    // 0101, and the final 1 makes 01011, padded to 0x58.
    outer.Write(inner);
    outer.Write(true);
    EXPECT_EQ(outer.GetNumberOfBitsUsed(), 5u);
    EXPECT_EQ(BytesOf(outer), (Bytes{0x58}));  // 0101 1xxx
}

TEST(StringCompressor, ATextIsItsByteCountThenItsBytes)
{
    BitStream stream;
    stream.Write(true);
    RakNet::StringCompressor::Instance()->EncodeString("abc", 4096, stream);
    // 1, then 00000000 00000011 'a' 'b' 'c' shifted by one bit.
    EXPECT_EQ(BytesOf(stream), (Bytes{0x80, 0x01, 0xB0, 0xB1, 0x31, 0x80}));
    bool bit = false;
    char text[8];
    ASSERT_TRUE(stream.Read(bit));
    ASSERT_TRUE(RakNet::StringCompressor::Instance()->DecodeString(text, sizeof(text), stream));
    EXPECT_STREQ(text, "abc");
}

TEST(StringCompressor, ATextLongerThanTheLimitIsCut)
{
    BitStream stream;
    // A limit of 4 is expected to let three letters through, one fewer than the limit, and the
    // count in front must be that of the cut text.
    RakNet::StringCompressor::Instance()->EncodeString("abcdef", 4, stream);
    EXPECT_EQ(BytesOf(stream), (Bytes{0x00, 0x03, 'a', 'b', 'c'}));
}

TEST(StringCompressor, ACountBeyondTheStreamOrTheBufferFails)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        size_t bufferSize;
    };
    // In turn: a count of 255 with one byte left, four letters for a buffer of four with no room
    // for a terminator, and a single byte where the count takes two.
    const Case cases[] = {
        {"count past the stream", {0x00, 0xFF, 'a'}, 4096},
        {"count past the buffer", {0x00, 0x04, 'a', 'b', 'c', 'd'}, 4},
        {"no count", {0x00}, 4096},
    };
    for (const Case& test : cases)
    {
        BitStream stream(test.bytes.data(), test.bytes.size());
        char text[4096];
        // A marker, so that the zero expected below must have been written by the failing call.
        text[0] = 'x';
        EXPECT_FALSE(RakNet::StringCompressor::Instance()->DecodeString(text, test.bufferSize, stream)) << test.name;
        EXPECT_EQ(stream.GetReadOffset(), 0u) << test.name;
        EXPECT_EQ(text[0], '\0') << test.name;
    }
}
}

namespace BitStreamByteTesting
{
// Whole bytes after a few single bits land across byte boundaries and read back the same.
TEST(BitStreamBytes, BytesAfterLooseBitsStraddleTheBoundaries)
{
    RakNet::BitStream hand;
    hand.Write(true);
    hand.Write(false);
    hand.Write(true);
    const uint8_t bytes[2] = {0xA5, 0x3C};
    hand.Write(bytes, sizeof(bytes));
    // 101 10100101 00111100, high bits first.
    EXPECT_EQ(std::vector<uint8_t>(hand.GetData(), hand.GetData() + hand.GetNumberOfBytesUsed()), (std::vector<uint8_t>{0xB4, 0xA7, 0x80}));
    // Offsets 0 to 7 go through each possible shift, with 0 taking the aligned path.
    for (size_t offset = 0; offset < 8; ++offset)
    {
        RakNet::BitStream stream;
        for (size_t i = 0; i < offset; ++i)
            stream.Write(i % 2 == 0);
        stream.Write(uint32_t(0xDEADBEEF));
        // This bit after the word shows that both the write and the read end at the right
        // position, not just that the word itself survives.
        stream.Write(true);
        for (size_t i = 0; i < offset; ++i)
        {
            bool bit = false;
            ASSERT_TRUE(stream.Read(bit));
            EXPECT_EQ(bit, i % 2 == 0) << offset;
        }
        uint32_t word = 0;
        bool last = false;
        ASSERT_TRUE(stream.Read(word) && stream.Read(last)) << offset;
        EXPECT_EQ(word, 0xDEADBEEFu) << offset;
        EXPECT_TRUE(last) << offset;
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << offset;
        EXPECT_FALSE(stream.Read(last)) << offset;
    }
}
}
