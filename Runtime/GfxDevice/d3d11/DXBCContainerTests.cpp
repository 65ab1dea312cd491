/*
 * Checks the container code against the separate writer tool and against fixed digests. Containers
 * are made with the tool, turned into the engine's array type where the patch needs to write to
 * them, and then compared byte by byte or damaged one word at a time. The damage cases expect a
 * refusal, while the patch cases look at single tokens and at the new digest. Each test builds its
 * own data, so their order does not matter.
 */
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"

#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string text;
    // Two hex digits and the terminating zero that snprintf writes.
    char digits[3];
    for (size_t i = 0; i < count; ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// at is a byte position, not a word index, and the caller must keep at + 4 within the array.
uint32_t Word(const dynamic_array<uint8_t>& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Copies the bytes, so a test can patch the result and still compare it with the untouched source.
dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> out;
    out.assign(bytes.data(), bytes.data() + bytes.size());
    return out;
}

// Digests from Tools/DXBCWriter/dxbc_checksum.py --vectors (bytes i & 0xFF for i < n), which
// checks its compression function against the standard MD5 first. The lengths cover an empty
// tail, tails either side of the 56-byte split and whole blocks.
TEST(DXBCChecksumTest, MatchesTheIndependentScript)
{
    struct Case { size_t length; const char* digest; };
    // 55 is the longest tail that shares the closing block and 56 the shortest that needs an extra
    // one; 120 repeats that split after a whole block (64 + 56).
    const Case cases[] = {
        {0, "140d60f6b775e2ba4e4abed401b2e9a1"},   {1, "2964836e48bd2a4cb17003dac0716b0a"},
        {55, "842e55534ba93daa93e94bd5af9b0c03"},  {56, "00f9cc964ff2ec81959d4a3f092ce63f"},
        {63, "4400d428a41d0e75dc98b936693f7bfb"},  {64, "f42eb06ca921c878e435e3b8d4f92b13"},
        {100, "afe2674615db54e14ce65f0dcf3504f4"}, {120, "882fce4f4c95194392e7adefd53fe343"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(c.length);
        for (size_t i = 0; i < c.length; ++i)
            data[i] = static_cast<uint8_t>(i & 0xFF);
        uint8_t digest[16];
        ComputeDXBCChecksum(data.data(), data.size(), digest);
        EXPECT_EQ(std::string(c.digest), Hex(digest, 16)) << c.length;
    }
}

TEST(DXBCContainerTest, BuildsTheContainerTheWriterToolBuilds)
{
    const dxbcwriter::Chunk signature = dxbcwriter::SignatureChunk("ISGN", {{"POSITION"}, {"TEXCOORD", 1}});
    const dxbcwriter::Chunk program = dxbcwriter::ProgramChunk("SHEX", 1, 5, 0, {7, 8, 9});
    const std::vector<uint8_t> expected = dxbcwriter::Container({signature, program});

    // Each buffer starts as the 8-byte chunk header, code then data size, and the data is appended
    // behind it, the form in which BuildDXBCContainer takes its chunks.
    std::vector<uint8_t> first(8), second(8);
    std::memcpy(first.data(), signature.fourCC, 4);
    std::memcpy(second.data(), program.fourCC, 4);
    const uint32_t firstSize = static_cast<uint32_t>(signature.data.size()), secondSize = static_cast<uint32_t>(program.data.size());
    std::memcpy(first.data() + 4, &firstSize, 4);
    std::memcpy(second.data() + 4, &secondSize, 4);
    first.insert(first.end(), signature.data.begin(), signature.data.end());
    second.insert(second.end(), program.data.begin(), program.data.end());
    const uint8_t* const chunks[2] = {first.data(), second.data()};
    dynamic_array<uint8_t> built;
    BuildDXBCContainer(chunks, 2, built);
    // Stops here on a size mismatch, as the memcmp below reads expected.size() bytes from both
    // arrays. Those bytes include the digest, so the signing is compared too.
    ASSERT_EQ(expected.size(), built.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), built.data(), expected.size()));
    // The first table entry: with two chunks, the table fills bytes 32 to 39 and the first chunk
    // begins at 40.
    EXPECT_EQ(32u + 4 * 2, Word(built, 32));
}

TEST(DXBCContainerTest, ChunkLookupRefusesContainersThatLieAboutTheirSizes)
{
    const std::vector<uint8_t> good = dxbcwriter::Container({dxbcwriter::ProgramChunk("SHDR", 0, 4, 0), dxbcwriter::RawChunk("STAT", {1, 2, 3, 4})});
    const uint32_t stat = MakeDXBCFourCC('S', 'T', 'A', 'T');
    const uint8_t* found = FindDXBCChunk(good.data(), good.size(), stat);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(0, std::memcmp(found, "STAT", 4));
    EXPECT_EQ(nullptr, FindDXBCChunk(good.data(), good.size(), MakeDXBCFourCC('I', 'S', 'G', 'N')));

    // Each case overwrites the word at byte at, then passes only length bytes to the lookup.
    struct Damage { size_t at; uint32_t value; size_t length; };
    const Damage damages[] = {
        {24, 0xFFFF, good.size()},                 // total size beyond the data
        {28, 0x40000000, good.size()},             // more offsets than the container holds
        {36, static_cast<uint32_t>(good.size()), good.size()},       // a chunk beyond the end
        {0, 0, good.size()},                       // no magic
        {24, static_cast<uint32_t>(good.size()), 31},                // shorter than a header
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + damage.at, &damage.value, 4);
        EXPECT_EQ(nullptr, FindDXBCChunk(bad.data(), damage.length, stat)) << damage.at;
    }
    // A chunk whose size runs past the end.
    std::vector<uint8_t> bad = good;
    // Goes into the size word of the STAT chunk, 4 bytes after the offset read from the table. The
    // offset itself stays valid, so only the check of the chunk's end can catch it.
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(bad.data() + Word(ToArray(good), 36) + 4, &huge, 4);
    EXPECT_EQ(nullptr, FindDXBCChunk(bad.data(), bad.size(), stat));
}

// Level-9 tokens: opcode in the low 16 bits, the instruction's length in bits 24-27.
uint32_t Instruction(uint32_t opcode, uint32_t length) { return opcode | (length << 24); }
// The bit the patch clears. It is set on parameters that must lose it and on others that must keep
// it, so clearing too much fails the test as well.
const uint32_t kPP = 0x00200000u;

TEST(DXBCLevel9PatchTest, ClearsPartialPrecisionAndResigns)
{
    const std::vector<uint32_t> tokens = {
        Instruction(31, 2), 0x80000000u | kPP, 0x800F0000u | kPP,   // declaration: the second parameter
        Instruction(1, 2), 0x800F0000u | kPP, 0x80E40000u | kPP,    // move: the destination only
        Instruction(81, 2), 0x800F0000u | kPP, 0x3F800000u | kPP,   // a constant definition is left alone
        Instruction(31, 3), 0x80000000u | kPP, 0x800F0000u | kPP, 0x1u, // a longer declaration: its first
    };
    std::vector<uint8_t> container = dxbcwriter::Container({dxbcwriter::ProgramChunk("SHDR", 1, 4, 0), dxbcwriter::Level9Chunk(tokens)});
    dynamic_array<uint8_t> patched = ToArray(container);
    ASSERT_TRUE(PatchLevel9PartialPrecision(patched));

    const uint8_t* chunk = FindDXBCChunk(patched.data(), patched.size(), MakeDXBCFourCC('A', 'o', 'n', '9'));
    ASSERT_NE(nullptr, chunk);
    std::vector<uint32_t> after(tokens.size());
    // Skips the 8-byte chunk header and the 16 data bytes ahead of the token stream.
    std::memcpy(after.data(), chunk + 8 + 16, after.size() * 4);
    const std::vector<uint32_t> expected = {
        Instruction(31, 2), 0x80000000u | kPP, 0x800F0000u,
        Instruction(1, 2), 0x800F0000u, 0x80E40000u | kPP,
        Instruction(81, 2), 0x800F0000u | kPP, 0x3F800000u | kPP,
        Instruction(31, 3), 0x80000000u, 0x800F0000u | kPP, 0x1u,
    };
    EXPECT_EQ(expected, after);
    uint8_t digest[16];
    // The tool's checksum, not the code under test, recomputes the digest over the patched bytes;
    // a patch that did not sign again would leave the old one here.
    dxbcwriter::Checksum(patched.data() + 20, patched.size() - 20, digest);
    EXPECT_EQ(0, std::memcmp(digest, patched.data() + 4, 16));
}

TEST(DXBCLevel9PatchTest, WithoutLevel9ProgramNothingChanges)
{
    const std::vector<uint8_t> plain = dxbcwriter::Container({dxbcwriter::ProgramChunk("SHDR", 1, 4, 0)});
    dynamic_array<uint8_t> bytes = ToArray(plain);
    EXPECT_FALSE(PatchLevel9PartialPrecision(bytes));
    EXPECT_EQ(0, std::memcmp(plain.data(), bytes.data(), plain.size()));
    // Twelve data bytes are the largest size still taken as holding no program.
    const std::vector<uint8_t> tiny = dxbcwriter::Container({dxbcwriter::RawChunk("Aon9", std::vector<uint8_t>(12, 0))});
    bytes = ToArray(tiny);
    EXPECT_FALSE(PatchLevel9PartialPrecision(bytes));
}

TEST(DXBCLevel9PatchTest, StreamRunningPastTheChunkStopsThere)
{
    // The last instruction claims 15 parameters the chunk does not hold, and the header's offset
    // points past the chunk in a second copy: neither is read beyond the chunk.
    std::vector<uint8_t> container = dxbcwriter::Container({dxbcwriter::Level9Chunk({Instruction(2, 15), 0x800F0000u | kPP})});
    dynamic_array<uint8_t> bytes = ToArray(container);
    EXPECT_TRUE(PatchLevel9PartialPrecision(bytes));
    const uint8_t* chunk = FindDXBCChunk(bytes.data(), bytes.size(), MakeDXBCFourCC('A', 'o', 'n', '9'));
    uint32_t parameter;
    std::memcpy(&parameter, chunk + 8 + 20, 4);
    // The first parameter ends exactly at the chunk's end, so it is still cleared; the step of 4 *
    // (15 + 1) = 64 bytes then leaves the chunk and ends the walk.
    EXPECT_EQ(0x800F0000u, parameter);

    const uint32_t farAway = 0x7FFFFFFF;
    // Overwrites the data word at byte 12, which is added to the stream's start. The walk then
    // never begins, but the chunk exists, so the patch still returns true.
    std::memcpy(bytes.data() + (chunk - bytes.data()) + 8 + 12, &farAway, 4);
    EXPECT_TRUE(PatchLevel9PartialPrecision(bytes));
}
}
