/*
 * Checks the hashes against known values where the test has them, and otherwise by properties: a
 * changed byte, length or seed must change the hash, and alignment must not. The helpers rebuild
 * the expected FNV results from separate steps, so they must not call the code under test.
 */
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Repeats the last steps of HashStringFNV1a, so a plain FNV-1a value can be turned into the
// expected result.
uint32_t FinalMix(uint32_t h)
{
    h *= 8193u;
    h ^= h >> 7;
    h *= 9u;
    h ^= h >> 17;
    h *= 33u;
    return h;
}

// The published byte-wise FNV-1a: bytes are taken unsigned.
uint32_t PublishedFNV1a(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return h;
}

uint32_t Murmur3(const std::string& text, uint32_t seed)
{
    uint32_t out = 0;
    MurmurHash3_x86_32(text.data(), text.size(), seed, &out);
    return out;
}
}

TEST(HashStringFNV1a, IsPublishedFNV1aThenTheFinalMixForASCII)
{
    // With no characters the start value goes straight to the final mix.
    EXPECT_EQ(FinalMix(0x811C9DC5u), HashStringFNV1a(""));
    EXPECT_EQ(FinalMix(0xE40C292Cu), HashStringFNV1a("a"));
    EXPECT_EQ(FinalMix(0xBF9CF968u), HashStringFNV1a("foobar"));
}

TEST(HashStringFNV1a, SignExtendsHighBytes)
{
    // 0xE9 is above 0x7F, the range where signed and unsigned reading part ways.
    const char text[] = { 'c', 'a', 'f', static_cast<char>(0xE9), 0 };
    EXPECT_NE(FinalMix(PublishedFNV1a(text)), HashStringFNV1a(text));

    uint32_t h = 0x811C9DC5u;
    // The same four characters worked through by hand, the last one already sign-extended.
    for (uint32_t c : { 0x63u, 0x61u, 0x66u, 0xFFFFFFE9u })
        h = (h ^ c) * 16777619u;
    EXPECT_EQ(FinalMix(h), HashStringFNV1a(text));
}

TEST(MurmurHash3_x86_32, MatchesPublishedVectors)
{
    struct Case { const char* text; uint32_t seed; uint32_t expected; };
    const Case cases[] = {
        { "", 0u, 0u },
        { "", 1u, 0x514E28B7u },
        { "", 0xFFFFFFFFu, 0x81F16F39u },
        { "aaaa", 0x9747B28Cu, 0x5A97808Au },
        { "abc", 0u, 0xB3DD93FAu },
        { "Hello, world!", 0x9747B28Cu, 0x24884CBAu },
        { "The quick brown fox jumps over the lazy dog", 0x9747B28Cu, 0x2FA826CDu },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Murmur3(c.text, c.seed)) << '"' << c.text << '"';
    // Built as a std::string because the table's C strings would end at the first zero byte. Four
    // zero bytes must not hash like the empty input, which gives 0 for seed 0.
    EXPECT_EQ(0x2362F9DEu, Murmur3(std::string(4, '\0'), 0u));
}

TEST(MurmurHash3_x86_32, ReadsUnalignedInput)
{
    char buffer[64];
    const char text[] = "unaligned input of some length";
    // The 30 characters make seven blocks and a two-byte tail, so both reading paths run at the
    // shifted address.
    std::memcpy(buffer + 1, text, sizeof(text) - 1);
    uint32_t aligned = 0, shifted = 0;
    MurmurHash3_x86_32(text, sizeof(text) - 1, 7u, &aligned);
    MurmurHash3_x86_32(buffer + 1, sizeof(text) - 1, 7u, &shifted);
    EXPECT_EQ(aligned, shifted);
}

// MurmurHash2A and MurmurHash64A: the tail bytes and the length must each change the hash, and
// input is read little-endian regardless of alignment.
TEST(MurmurHash2A, EveryTailLengthAndByteCounts)
{
    const std::string base = "0123456789abcdef";
    // Lengths 0 to 8 cover each tail size of 0 to 3 bytes, with and without whole blocks before
    // it.
    for (size_t length = 0; length <= 8; ++length)
    {
        const std::string text = base.substr(0, length);
        std::string changed = text;
        if (length > 0)
        {
            changed.back() ^= 1;
            EXPECT_NE(MurmurHash2A(text.data(), length, 0x9747B28Cu), MurmurHash2A(changed.data(), length, 0x9747B28Cu)) << length;
        }
        // With seed 0, zero bytes leave h at 0, so only the mixed-in length can tell n zeros from
        // n + 1.
        const std::string zeros(length, '\0');
        const std::string moreZeros(length + 1, '\0');
        EXPECT_NE(MurmurHash2A(zeros.data(), zeros.size(), 0u), MurmurHash2A(moreZeros.data(), moreZeros.size(), 0u)) << length;
        EXPECT_NE(MurmurHash2A(text.data(), length, 0x9747B28Cu), MurmurHash2A(text.data(), length, 0xD00DD00Du)) << length;
    }
}

TEST(MurmurHash64A, EveryTailLengthAndByteCounts)
{
    const std::string base = "0123456789abcdefghijklmnop";
    // Lengths 1 to 17 reach every tail size from 0 to 7, and inputs of none, one and two blocks.
    for (size_t length = 1; length <= 17; ++length)
    {
        std::string text = base.substr(0, length);
        const uint64_t original = MurmurHash64A(text.data(), length, 0xDEADBEEF186726FEull);
        for (size_t i = 0; i < length; ++i)
        {
            std::string changed = text;
            // Flips one bit at each position in turn, so a byte skipped by the block loop or the
            // tail switch would show.
            changed[i] ^= 0x40;
            EXPECT_NE(original, MurmurHash64A(changed.data(), length, 0xDEADBEEF186726FEull)) << length << ' ' << i;
        }
    }
    // An empty input of seed 0: h = 0 stays 0 through the final mix.
    EXPECT_EQ(0u, MurmurHash64A("", 0, 0u));
}
