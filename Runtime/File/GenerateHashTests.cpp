/*
 * Compares GenerateHash with known SHA-1 digests, including that of empty input.
 */
#include "Runtime/File/GenerateHash.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(GenerateHash, KnownDigests)
{
    struct Case { std::string data; const char* digest; };
    const Case cases[] = {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.digest, GenerateHash(c.data.data(), c.data.size())) << c.data;
    // A null pointer with length 0 must give the same digest as the empty string in the table
    // above.
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", GenerateHash(nullptr, 0));
}
}
