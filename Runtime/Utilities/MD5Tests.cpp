/*
 * Feeds byte sequences through MD5Init, MD5Update and MD5Final and compares the digests, as
 * lowercase hex, with expected values. Those come from two sources: a fixed table of known digests
 * for short texts, and OpenSSL's EVP digest for generated data. Digest cuts its input into pieces
 * of a chosen size, so the same message can reach the context through many calls or through one.
 * The last test drives the context directly to cover lengths that must change nothing.
 */
#include "Runtime/Utilities/MD5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace
{
std::string ToHex(const uint8_t* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

// Digest of the data fed in pieces of the given size.
std::string Digest(const std::vector<uint8_t>& data, size_t piece)
{
    MD5Context context;
    MD5Init(&context);
    // The last piece may be short: 1000 bytes in pieces of 7 make 142 full pieces and one of 6.
    // Empty data makes no MD5Update call, so the digest is that of a context fresh from MD5Init. A
    // piece of 0 would never advance.
    for (size_t offset = 0; offset < data.size(); offset += piece)
    {
        const size_t n = std::min(piece, data.size() - offset);
        MD5Update(&context, data.data() + offset, static_cast<int>(n));
    }
    uint8_t digest[16];
    MD5Final(&context, digest);
    return ToHex(digest, 16);
}

std::string OpenSSLDigest(const std::vector<uint8_t>& data)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    return ToHex(digest, size);
}

std::vector<uint8_t> Bytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}
}

TEST(MD5, MatchesTheRFCSuite)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
    };
    // A piece of 1000 exceeds the longest text, so each non-empty text goes in with one call.
    for (const Case& c : cases)
        EXPECT_EQ(c.digest, Digest(Bytes(c.text), 1000)) << '"' << c.text << '"';
}

TEST(MD5, MatchesOpenSSLAcrossBlockBoundariesAndPieceSizes)
{
    // MD5 padding needs one marker byte and eight length bytes. 55 + 9 = 64 just fills a block,
    // while 56 needs a second one; 119 and 120 are the same pair one block later.
    for (size_t length : { size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(119), size_t(120), size_t(1000) })
    {
        std::vector<uint8_t> data(length);
        // The pattern repeats only after 256 bytes, so neighbouring 64-byte blocks differ and a
        // repeated or skipped block changes the digest.
        for (size_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 31 + 7);
        const std::string expected = OpenSSLDigest(data);
        for (size_t piece : { size_t(1), size_t(7), size_t(64), size_t(1000) })
            EXPECT_EQ(expected, Digest(data, piece)) << length << " in pieces of " << piece;
    }
}

TEST(MD5, UpdateIgnoresEmptyAndNegativeLengths)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, "abc", 0);
    MD5Update(&context, "abc", -5);
    MD5Update(&context, "abc", 3);
    uint8_t digest[16];
    MD5Final(&context, digest);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", ToHex(digest, 16));
}
