/*
 * Checks the CRC-32 helpers against fixed check values and against zlib's crc32 over the same
 * bytes. Calls follow one pattern: CRC32Finish(0) gives the starting register, CRC32Update
 * advances it, and a last CRC32Finish turns it into the checksum.
 */
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

TEST(CRC32, CheckValueOfAbc)
{
    EXPECT_EQ(0xFFFFFFFFu, CRC32Finish(0));
    EXPECT_EQ(0x352441C2u, CRC32Finish(CRC32Update(CRC32Finish(0), "abc", 3)));
    EXPECT_EQ(0x352441C2u, ComputeStringCRC32("abc"));
    EXPECT_EQ(0xCBF43926u, ComputeStringCRC32("123456789"));
    // With no bytes the register stays 0xFFFFFFFF, and its complement is 0.
    EXPECT_EQ(0u, ComputeStringCRC32(""));
}

TEST(CRC32, MatchesZlibOnEveryByteValueAndInPieces)
{
    // The i >> 3 term makes bytes 256 apart differ by 32, so the pattern does not simply repeat.
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 3));

    for (size_t length : { size_t(0), size_t(1), size_t(255), size_t(256), size_t(1000) })
    {
        const uint32_t expected = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(length)));
        EXPECT_EQ(expected, CRC32Finish(CRC32Update(CRC32Finish(0), data.data(), length))) << length;

        // The running register carries across pieces.
        const size_t half = length / 3;
        // For length 1 the first piece is empty; for 1000 the pieces are 333 and 667 bytes.
        uint32_t crc = CRC32Update(CRC32Finish(0), data.data(), half);
        crc = CRC32Update(crc, data.data() + half, length - half);
        EXPECT_EQ(expected, CRC32Finish(crc)) << length;
    }
}

TEST(CRC32, StringCRCMatchesZlibForHighBytes)
{
    // Starts at 1 because a zero byte would end the text early.
    std::string text;
    for (int c = 1; c < 256; ++c)
        text.push_back(static_cast<char>(c));
    const uint32_t expected = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    EXPECT_EQ(expected, ComputeStringCRC32(text.c_str()));
}
