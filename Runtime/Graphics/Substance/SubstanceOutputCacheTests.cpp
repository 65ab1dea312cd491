/*
 * Checks the cache's size calculation, folder names and file format against real files in a
 * temporary data home. ChainImage supplies one small image with known bytes; the tests write it,
 * inspect or alter the raw file, and read it back through the cache's own functions. Header bytes
 * are compared with literals and the block is decoded by liblz4 itself, so an error made alike in
 * writing and reading would still show.
 */
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
void* Allocate(size_t size, size_t)
{
    return std::malloc(size);
}

// Also called with the null pixels of refused images, for which free does nothing.
void Release(void* memory)
{
    std::free(memory);
}

std::vector<uint8_t> FileBytes(const TolvaStr& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces the whole content; without the truncation a shorter variant could keep the tail of the
// one before it.
void SetFileBytes(const TolvaStr& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The cache's own byte helpers sit in an unnamed namespace and cannot be reached from here.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

void Write32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes[offset + size_t(index)] = uint8_t(value >> (8 * index));
}

// A 4 x 4 image with its full chain (4 x 4, 2 x 2, 1 x 1: 84 bytes), each byte its own index.
struct ChainImage
{
    std::vector<uint8_t> pixels;
    SubstanceOutputImage image;

    ChainImage()
    {
        // The bytes run 3, 10, 17 and so on modulo 256: index 37 gives 262, kept as 6. Since 7 is
        // odd, all 84 values differ, so a shifted or swapped level cannot go unnoticed.
        for (int index = 0; index < 84; ++index)
            pixels.push_back(uint8_t(index * 7 + 3));
        // Points into this object's own vector, so the ChainImage must outlive each use of the
        // image.
        image.pixels = pixels.data();
        image.width = 4;
        image.height = 4;
        image.channelOrder = 5;
        image.mipCount = 3;
    }
};

class SubstanceOutputCacheTest : public TextureLogTest
{
protected:
    // Must stay declared before path, whose initializer calls home.Root(); members are built in
    // the order of declaration.
    TemporaryDataHome home;
    TolvaStr path = home.Root() + "/output.cache";
};
}

TEST(SubstanceOutputCacheSize, LevelsOfTheShapeInFourBytesAPixel)
{
    struct Case
    {
        int width, height, format, mips;
        size_t bytes;
    };
    // The rows with 0 bytes each break one rule: too many levels, an unknown format, a side of 0,
    // and a side above the largest.
    const Case cases[] = {
        {4, 4, 0, 0, 64 + 16 + 4},          // the full chain
        {4, 4, 0, 3, 84},
        {4, 4, 0, 1, 64},
        {8, 4, 0, 0, 128 + 32 + 8 + 4},     // 8 x 4, 4 x 2, 2 x 1, 1 x 1
        {1, 1, 0, 0, 4},
        {4, 4, 0, 4, 0},                    // more levels than the chain has
        {4, 4, 1, 0, 0},                    // a format the cache does not know
        {0, 4, 0, 1, 0},
        {4097, 1, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, SubstanceCacheImageSize(c.width, c.height, c.format, c.mips))
            << c.width << " x " << c.height << " format " << c.format << " mips " << c.mips;
}

// The folder is the hash's fixed-width hex, so hashes whose bytes would run together as plain
// decimals ({1, 23} and {12, 3}) get folders of their own.
TEST_F(SubstanceOutputCacheTest, EachHashHasAFolderOfItsOwnInTheDownloadCache)
{
    const uint8_t first[16] = {1, 23};
    const uint8_t second[16] = {12, 3};
    const uint8_t spread[16] = {1, 0, 255};
    const TolvaStr folder = GetSubstanceCacheFolder(Hash128FromBytes(spread, 16));
    EXPECT_EQ(GetCachingManager().GetCachePath("0100ff00000000000000000000000000", false), folder);
    // Finding the root at position 0 shows that the folder lies inside the temporary home.
    EXPECT_EQ(0u, folder.find(home.Root()));
    EXPECT_NE(GetSubstanceCacheFolder(Hash128FromBytes(first, 16)), GetSubstanceCacheFolder(Hash128FromBytes(second, 16)));
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so a UID printed as signed
    // would come out negative and fail here.
    EXPECT_EQ(folder + "/3000000000.cache", GetSubstanceCacheFilePath(folder, 3000000000u));
}

// The file's header is laid out as the format says and liblz4 itself decodes the block to the
// image's bytes.
TEST_F(SubstanceOutputCacheTest, AWrittenFileHoldsTheHeaderAndABlockLz4Decodes)
{
    ChainImage chain;
    ASSERT_TRUE(WriteSubstanceCacheFile(path, chain.image));
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 20u);
    // The signature 0xF0000D01 is stored low byte first, then width 4, height 4, format 0, channel
    // order 5 and mip count 3. The padding at byte 11 is left out.
    EXPECT_EQ(std::vector<uint8_t>({0x01, 0x0D, 0x00, 0xF0, 4, 0, 4, 0, 0, 5, 3}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11));
    const uint32_t compressed = Read32(bytes, 12);
    EXPECT_EQ(bytes.size(), compressed + 20u);
    EXPECT_EQ(84u, Read32(bytes, 16));
    std::vector<uint8_t> decoded(84);
    ASSERT_EQ(84, LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + 20), reinterpret_cast<char*>(decoded.data()),
                                      int(compressed), int(decoded.size())));
    EXPECT_EQ(chain.pixels, decoded);
    EXPECT_FALSE(std::ifstream((path + ".tmp").c_str()).good());

    SubstanceOutputImage read;
    ASSERT_TRUE(ReadSubstanceCacheFile(path, &read, &Allocate, &Release));
    EXPECT_EQ(chain.pixels, std::vector<uint8_t>(read.pixels, read.pixels + 84));
    EXPECT_EQ(4, read.width);
    EXPECT_EQ(4, read.height);
    EXPECT_EQ(5, read.channelOrder);
    EXPECT_EQ(3, read.mipCount);
    // A successful read hands the pixels to the caller, who must release them.
    Release(read.pixels);
}

// A file one byte longer or shorter than S + 20, one whose U is not the size of its shape, or
// whose block decodes to fewer bytes than U is refused, and the image is left empty.
TEST_F(SubstanceOutputCacheTest, FilesThatDisagreeWithThemselvesAreRefused)
{
    ChainImage chain;
    ASSERT_TRUE(WriteSubstanceCacheFile(path, chain.image));
    const std::vector<uint8_t> good = FileBytes(path);

    std::vector<uint8_t> mipZero = good;
    mipZero[10] = 0;                                        // the full chain of 4 x 4 is 84 bytes too
    std::vector<uint8_t> longer = good;
    // S is unchanged, so the length is no longer S + 20.
    longer.push_back(0);
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> wrongSize = good;
    // Signature and length still agree here, so the check-only read accepts the file and the full
    // read must catch the wrong U.
    Write32(wrongSize, 16, 83);
    std::vector<uint8_t> biggerShape = good;
    biggerShape[4] = 8;                                     // 3 levels of 8 x 4: 128 + 32 + 8 bytes
    std::vector<uint8_t> badSignature = good;
    badSignature[3] = 0xF1;

    // A block of 80 bytes presented as the 84 of a 4 x 4 chain.
    std::vector<uint8_t> shortBlock(good.begin(), good.begin() + 20);
    std::vector<char> block(size_t(LZ4_compressBound(80)));
    const int blockSize = LZ4_compress_default(reinterpret_cast<const char*>(chain.pixels.data()), block.data(), 80, int(block.size()));
    ASSERT_GT(blockSize, 0);
    shortBlock.insert(shortBlock.end(), block.begin(), block.begin() + blockSize);
    // S is set to the real length of the new block while U stays 84. Signature, length and shape
    // all agree, and the fault shows only when the block decodes to 80 bytes.
    Write32(shortBlock, 12, uint32_t(blockSize));

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& bytes;
        bool valid;
        // True also for files whose fault lies beyond the signature and the length.
        bool checkOnlyValid;
    };
    const Case cases[] = {
        {"as written", good, true, true},
        {"mip count 0", mipZero, true, true},
        {"one byte longer", longer, false, false},
        {"one byte shorter", shorter, false, false},
        {"another signature", badSignature, false, false},
        {"U of 83", wrongSize, false, true},
        {"a larger shape", biggerShape, false, true},
        {"a block of 80 bytes", shortBlock, false, true},
    };
    for (const Case& c : cases)
    {
        SetFileBytes(path, c.bytes);
        EXPECT_EQ(c.checkOnlyValid, ReadSubstanceCacheFile(path, nullptr, nullptr, nullptr)) << c.name;
        SubstanceOutputImage image;
        EXPECT_EQ(c.valid, ReadSubstanceCacheFile(path, &image, &Allocate, &Release)) << c.name;
        // The image starts without pixels, so a refused file must leave them null.
        EXPECT_EQ(c.valid, image.pixels != nullptr) << c.name;
        if (c.valid)
        {
            EXPECT_EQ(chain.pixels, std::vector<uint8_t>(image.pixels, image.pixels + 84)) << c.name;
        }
        Release(image.pixels);
    }
    EXPECT_FALSE(ReadSubstanceCacheFile(home.Root() + "/missing.cache", nullptr, nullptr, nullptr));
    const std::vector<std::string> messages = Messages();
    // Each file is read twice, but the check-only read returns before the size comparison, so the
    // message is expected once.
    EXPECT_EQ(1, std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
                  return message.find("holds 83 bytes where its 4 x 4 image needs 84") != std::string::npos;
              }));
    EXPECT_EQ(1, std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
                  return message.find("holds 84 bytes where its 8 x 4 image needs 168") != std::string::npos;
              }));
}

TEST_F(SubstanceOutputCacheTest, AnImageOfUnknownSizeIsNotWritten)
{
    ChainImage chain;
    // With this format the computed size is 0 and the write returns before a file is opened.
    chain.image.pixelFormat = 3;
    EXPECT_FALSE(WriteSubstanceCacheFile(path, chain.image));
    EXPECT_FALSE(std::ifstream(path.c_str()).good());
}
