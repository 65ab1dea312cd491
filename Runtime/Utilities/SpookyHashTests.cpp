/*
 * Tests the hash against published values for very short inputs, then by properties for longer
 * ones. The two words are both seed and result, so the tests set them afresh before each call.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The 32-bit form: both seeds equal, the low half of the first word.
uint32_t Hash32(const void* data, size_t length, uint32_t seed)
{
    uint64_t h1 = seed, h2 = seed;
    SpookyHash::Hash128(data, length, &h1, &h2);
    return static_cast<uint32_t>(h1);
}

// The values wrap at a byte, so index 128 holds 0 again.
std::vector<uint8_t> ReferenceBuffer(size_t size)
{
    std::vector<uint8_t> buffer(size);
    for (size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i + 128);
    return buffer;
}
}

// The published check values: bytes i + 128, hash of the first n bytes with seed 0.
TEST(SpookyHash, MatchesPublishedShortVectors)
{
    const uint32_t expected[] = {
        0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233,
        0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9,
        0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811,
    };
    const std::vector<uint8_t> buffer = ReferenceBuffer(64);
    // The index is also the input length, 0 to 19. That covers each tail length from 0 to 15, then
    // the 16-byte step with tails of 0 to 3.
    for (size_t n = 0; n < sizeof(expected) / sizeof(expected[0]); ++n)
        EXPECT_EQ(expected[n], Hash32(buffer.data(), n, 0)) << n;
}

TEST(SpookyHash, Hash128OfShortInputIsShort)
{
    const std::vector<uint8_t> buffer = ReferenceBuffer(192);
    // The lengths sit at the edges of the short path: 15 and 16 around the first 16-byte step, 31
    // and 32 around the loop, and 191 as the longest allowed. Unequal seeds would expose swapped
    // words.
    for (size_t n : { size_t(0), size_t(15), size_t(16), size_t(31), size_t(32), size_t(47), size_t(191) })
    {
        uint64_t a1 = 1, a2 = 2, b1 = 1, b2 = 2;
        SpookyHash::Hash128(buffer.data(), n, &a1, &a2);
        SpookyHash::Short(buffer.data(), n, &b1, &b2);
        EXPECT_EQ(a1, b1) << n;
        EXPECT_EQ(a2, b2) << n;
    }
}

TEST(SpookyHash, LongInputDependsOnEveryByteLengthAndSeed)
{
    const std::vector<uint8_t> buffer = ReferenceBuffer(400);
    // 192 and 288 are whole numbers of 96-byte blocks; 193, 287 and 399 leave 1, 95 and 15 bytes
    // for the last block.
    for (size_t n : { size_t(192), size_t(193), size_t(287), size_t(288), size_t(399) })
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(buffer.data(), n, &h1, &h2);

        // A zero byte appended changes the hash through the length in the last block.
        std::vector<uint8_t> longer(buffer.begin(), buffer.begin() + n);
        longer.push_back(0);
        uint64_t l1 = 0, l2 = 0;
        SpookyHash::Hash128(longer.data(), longer.size(), &l1, &l2);
        EXPECT_FALSE(h1 == l1 && h2 == l2) << n;

        // Flips one bit in the first, middle and last byte; for 193 these are offset 0, the start
        // of the second block, and the padded last block.
        for (size_t i : { size_t(0), n / 2, n - 1 })
        {
            std::vector<uint8_t> changed(buffer.begin(), buffer.begin() + n);
            changed[i] ^= 1;
            uint64_t c1 = 0, c2 = 0;
            SpookyHash::Hash128(changed.data(), n, &c1, &c2);
            EXPECT_NE(h1, c1) << n << ' ' << i;
            EXPECT_NE(h2, c2) << n << ' ' << i;
        }

        // Only the second seed differs, yet the first result word must change.
        uint64_t s1 = 0, s2 = 1;
        SpookyHash::Hash128(buffer.data(), n, &s1, &s2);
        EXPECT_NE(h1, s1) << n;
    }
}
