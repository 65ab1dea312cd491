/*
 * Checks CrunchDecompress against small containers built in memory, whose bytes carry marks in
 * place of real colour data. MarkedContainer writes a payload in which a byte names its level and
 * face, DecompressCrunchForTest runs the decoder on it, and the tests then read the marks, sizes,
 * formats and log lines back. Decoded data belongs to the test, which frees it under
 * kMemTempAlloc, the label it was decoded with. The fixture's log capture is shared state that a
 * loop over failing streams has to clear between cases.
 */
#include "Runtime/Graphics/Compression/CrunchDecompression.h"

#include "External/Crunch/CrunchWriter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class Crunch : public LogCapture {};

// A container whose every block byte tells its level and face: 16 x level + face + 1.
std::vector<uint8_t> MarkedContainer(int width, int height, int levels, int faces, uint32_t format)
{
    // The payload runs level by level with the faces inside a level, while the decoder returns
    // face by face. This difference in order is what makes the cube test meaningful.
    std::vector<uint8_t> payload;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
        // Sizes round up to whole blocks. An 8x8 chain of four levels in format 0 takes 4, 1, 1
        // and 1 blocks, so 32 + 8 + 8 + 8 = 56 bytes.
        const size_t bytes = size_t((w + 3) / 4) * size_t((h + 3) / 4) * (format == 0 ? 8 : 16);
        for (int face = 0; face < faces; ++face)
            payload.insert(payload.end(), bytes, uint8_t(16 * level + face + 1));
    }
    return CrunchWriteContainer(uint32_t(width), uint32_t(height), uint32_t(levels), uint32_t(faces), format, payload);
}

struct Decoded
{
    uint8_t* data;
    size_t size;
    TextureFormat format;
};

Decoded DecompressCrunchForTest(const std::vector<uint8_t>& stream, int mipCount, int width, int height, int faces)
{
    // size goes in as the stream length and comes out as the decoded size.
    Decoded result = { nullptr, stream.size(), kTexFormatDXT1Crunched };
    result.data = CrunchDecompress(stream.data(), result.size, result.format, mipCount, width, height, faces, kMemTempAlloc);
    return result;
}
}

TEST_F(Crunch, TheStreamDecidesTheDXTFormat)
{
    struct Case { uint32_t streamFormat; TextureFormat expected; };
    const Case cases[] = { { 0, kTexFormatDXT1 }, { 1, kTexFormatDXT3 }, { 2, kTexFormatDXT5 } };
    for (const Case& c : cases)
    {
        const Decoded decoded = DecompressCrunchForTest(MarkedContainer(8, 8, 4, 1, c.streamFormat), 4, 8, 8, 1);
        ASSERT_NE(nullptr, decoded.data);
        EXPECT_EQ(c.expected, decoded.format);
        EXPECT_EQ(CalculateImageMipMapSize(8, 8, c.expected, 4), decoded.size);
        TOLVA_FREE(kMemTempAlloc, decoded.data);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Crunch, CubeLevelsComeOutFaceAfterFace)
{
    // Nine levels are the full chain of 256x128, since 256 >> 8 is 1; the height reaches 1 a level
    // earlier and stays there.
    const Decoded decoded = DecompressCrunchForTest(MarkedContainer(256, 128, 9, 6, 0), 9, 256, 128, 6);
    ASSERT_NE(nullptr, decoded.data);
    const uint32_t chain = CalculateImageMipMapSize(256, 128, kTexFormatDXT1, 9);
    EXPECT_EQ(size_t(chain) * 6, decoded.size);
    for (int face = 0; face < 6; ++face)
    {
        size_t offset = size_t(chain) * size_t(face);
        for (int level = 0; level < 9; ++level)
        {
            const uint32_t levelSize = CalculateImageSize(std::max(256 >> level, 1), std::max(128 >> level, 1), kTexFormatDXT1);
            const uint8_t mark = uint8_t(16 * level + face + 1);
            EXPECT_EQ(mark, decoded.data[offset]) << "face " << face << " level " << level;
            EXPECT_EQ(mark, decoded.data[offset + levelSize - 1]) << "face " << face << " level " << level;
            offset += levelSize;
        }
    }
    TOLVA_FREE(kMemTempAlloc, decoded.data);
}

TEST_F(Crunch, RefusedStreamsLogTheirStep)
{
    std::vector<uint8_t> badMagic = MarkedContainer(4, 4, 1, 1, 0);
    badMagic[0] ^= 0xFF;
    std::vector<uint8_t> badFormat = MarkedContainer(4, 4, 1, 1, 0);
    badFormat[20] = 3;
    std::vector<uint8_t> truncated = MarkedContainer(8, 8, 2, 1, 2);
    truncated.pop_back();
    struct Case { std::vector<uint8_t> stream; int mipCount; const char* message; };
    // With mipCount 0 no level is asked for, so the truncated stream is expected to fail at the
    // end step instead. The 17 level case fails although its container is complete, and the last
    // case asks for a third level of a stream that has two.
    const Case cases[] = {
        { badMagic, 1, "Failed getting crunch texture info." },
        { badFormat, 1, "Failed getting crunch texture info." },
        { std::vector<uint8_t>(8, 0), 1, "Failed getting crunch texture info." },
        { truncated, 2, "Failed unpacking crunch mip level." },
        { truncated, 0, "Failed crunch end." },
        { MarkedContainer(4, 4, 17, 1, 0), 17, "Failed unpacking crunch mip level." },
        { MarkedContainer(8, 8, 2, 1, 0), 3, "Failed unpacking crunch mip level." },
    };
    for (const Case& c : cases)
    {
        // Messages gather in the fixture, so without this a case would also see those of the cases
        // before it.
        s_Callbacks.clear();
        const Decoded decoded = DecompressCrunchForTest(c.stream, c.mipCount, 8, 8, 1);
        EXPECT_EQ(nullptr, decoded.data);
        // A failed call must leave size at the stream length it was given.
        EXPECT_EQ(c.stream.size(), decoded.size);
        EXPECT_EQ(std::vector<std::string>{ c.message }, Errors()) << c.message;
    }
}

TEST_F(Crunch, SixteenLevelsStillDecode)
{
    const Decoded decoded = DecompressCrunchForTest(MarkedContainer(4, 4, 17, 1, 0), 16, 4, 4, 1);
    ASSERT_NE(nullptr, decoded.data);
    EXPECT_EQ(16u * 8, decoded.size);
    // Level 15 starts at byte 120, as a level of this chain is one 8 byte block, and its mark is
    // 241.
    EXPECT_EQ(16 * 15 + 1, decoded.data[15 * 8]);
    TOLVA_FREE(kMemTempAlloc, decoded.data);
}
