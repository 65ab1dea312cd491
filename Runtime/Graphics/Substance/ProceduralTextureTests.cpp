/*
 * Checks how a procedural texture reads its stored format code, hands out its pixels as colours,
 * refuses pixels that do not fit their shape and uploads generated ones. The texture tests fill a
 * StoredProceduralTexture, turn it into a texture with the fixture's Read and compare the answers,
 * together with the log kept by Errors and Messages where a refusal matters. The upload test also
 * compares the bytes its device received.
 */
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
TEST_F(ProceduralMaterialTest, AFormatCodeOutsideItsRangeReadsAsCompressed)
{
    struct Case
    {
        int stored, read;
        TextureFormat generated;
        bool alpha;
    };
    // 7 and -1 lie outside 0 to 3, so Transfer replaces them by 0 right after reading and they
    // answer like the first row. Code 3 is generated as RGBA32 yet reports no alpha, because
    // HasAlpha accepts 0 and 1 alone.
    const Case cases[] = {{0, 0, kTexFormatDXT5, true},   {1, 1, kTexFormatRGBA32, true}, {2, 2, kTexFormatDXT1, false},
                          {3, 3, kTexFormatRGBA32, false}, {7, 0, kTexFormatDXT5, true},   {-1, 0, kTexFormatDXT5, true}};
    for (const Case& c : cases)
    {
        StoredProceduralTexture stored;
        stored.format = c.stored;
        ProceduralTexturePtr texture = Read(stored);
        EXPECT_EQ(c.read, texture->GetOutputFormatCode()) << c.stored;
        EXPECT_EQ(c.generated, texture->GetGeneratedTextureFormat()) << c.stored;
        EXPECT_EQ(c.alpha, texture->HasAlpha()) << c.stored;
    }
}

TEST_F(ProceduralMaterialTest, ACompressedOutputOfANormalMapKeepsItsAlpha)
{
    StoredProceduralTexture stored;
    stored.format = 2;
    ProceduralTexturePtr texture = Read(stored);
    // The usage mode changes after the read and the format follows at once, so it is worked out on
    // each call. DXT5nm keeps one component of the normal in alpha, for which DXT1 has no room.
    texture->SetUsageModeNoDirtyNoApply(kTexUsageNormalmapPlain);
    EXPECT_EQ(kTexFormatDXT5, texture->GetGeneratedTextureFormat());
    texture->SetUsageModeNoDirtyNoApply(kTexUsageNormalmapDXT5nm);
    EXPECT_EQ(kTexFormatDXT5, texture->GetGeneratedTextureFormat());
}

TEST_F(ProceduralMaterialTest, ARawOutputGivesItsPixelsAsColoursInEitherByteOrder)
{
    StoredProceduralTexture stored;
    stored.bakedData = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two texels in one row at 4 bytes each need exactly the 8 bytes above.
    stored.bakedParameters = {2, 1, 1, kTexFormatRGBA32};
    ProceduralTexturePtr rgba = Read(stored);
    ColorRGBA32 colors[2] = {};
    ASSERT_TRUE(rgba->GetPixels32(colors, 2, 1));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), colors[0]);
    EXPECT_EQ(ColorRGBA32(5, 6, 7, 8), colors[1]);

    stored.bakedParameters.textureFormat = kTexFormatARGB32;
    ProceduralTexturePtr argb = Read(stored);
    ASSERT_TRUE(argb->GetPixels32(colors, 2, 1));
    // In ARGB order the bytes 1, 2, 3, 4 are alpha 1, red 2, green 3 and blue 4. The array still
    // held (1, 2, 3, 4) from the first texture, so this also shows that it was written again.
    EXPECT_EQ(ColorRGBA32(2, 3, 4, 1), colors[0]);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProceduralMaterialTest, PixelsOfAnotherFormatTooShortOrAbsentAreRefusedSilently)
{
    StoredProceduralTexture other;
    other.bakedData = {1, 2, 3, 4, 5, 6};
    // 2 x 1 RGB24 texels fill the 6 bytes exactly, so the format alone causes this refusal.
    other.bakedParameters = {2, 1, 1, kTexFormatRGB24};
    StoredProceduralTexture shortData;
    shortData.bakedData = {1, 2, 3, 4};
    // The shape needs 8 bytes and 4 are stored.
    shortData.bakedParameters = {2, 1, 1, kTexFormatRGBA32};
    StoredProceduralTexture none;
    ColorRGBA32 colors[2] = {};
    for (const StoredProceduralTexture& stored : {other, shortData, none})
        EXPECT_FALSE(Read(stored)->GetPixels32(colors, 2, 1));
    // The short data did hold a whole first texel; the colour being still zero shows that the size
    // is checked before anything is copied.
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), colors[0]);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProceduralMaterialTest, ACompressedOutputAsksToBeRawBeforeGivingPixels)
{
    StoredProceduralTexture stored;
    stored.format = 0;
    stored.bakedData = {1, 2, 3, 4};
    // The pixels themselves would do, 4 bytes for one RGBA32 texel; format code 0 is what refuses
    // them.
    stored.bakedParameters = {1, 1, 1, kTexFormatRGBA32};
    ColorRGBA32 color;
    EXPECT_FALSE(Read(stored)->GetPixels32(&color, 1, 1));
    EXPECT_EQ((std::vector<std::string>{"Substance  should be set to RAW in order to use GetPixels32 on its texture outputs."}), Messages());
}

// Stored pixels fewer than their stored shape needs would be read past their end by the upload
// and by the pixel reads.
TEST_F(ProceduralMaterialTest, BakedPixelsThatDoNotFitTheirShapeAreRefusedForThePlaceholder)
{
    struct Case
    {
        int width, height, mipLevels, format;
        size_t bytes;
        bool kept;
    };
    // 2 x 2 RGBA32 takes 16 bytes, and its 1 x 1 second level 4 more, hence 20. One 4 x 4 block
    // takes 8 bytes in DXT1 and 16 in DXT5. The row 20000 wide has all its bytes and is refused
    // for its range.
    const Case cases[] = {
        {2, 2, 1, kTexFormatRGBA32, 16, true},   {2, 2, 1, kTexFormatRGBA32, 15, false}, {2, 2, 2, kTexFormatRGBA32, 16, false},
        {2, 2, 2, kTexFormatRGBA32, 20, true},   {4, 4, 1, kTexFormatDXT1, 8, true},     {4, 4, 1, kTexFormatDXT5, 8, false},
        {0, 2, 1, kTexFormatRGBA32, 16, false},  {2, 2, 0, kTexFormatRGBA32, 16, false}, {20000, 1, 1, kTexFormatAlpha8, 20000, false},
        {2, 2, 1, 999, 16, false},
    };
    for (const Case& c : cases)
    {
        StoredProceduralTexture stored;
        stored.bakedData.assign(c.bytes, 200);
        stored.bakedParameters = {c.width, c.height, c.mipLevels, c.format};
        ProceduralTexturePtr texture = Read(stored);
        // The error list grows over the cases, so each one is compared with the count just before
        // its own awake.
        const size_t before = Errors().size();
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.kept ? before : before + 1, Errors().size()) << c.width << "x" << c.height << " " << c.bytes;
        EXPECT_EQ(c.kept ? c.width : 1, texture->GetDataWidth()) << c.width << "x" << c.height << " " << c.bytes;
    }
    // This reads the last error logged, so the row with format 999 has to stay the last of the
    // cases.
    EXPECT_EQ("The baked pixels of the procedural texture 'Rock_Diffuse' (16 bytes) do not hold the 2x2 image of format 999 and 1 "
              "levels they are stored with; they are ignored.",
              Errors().back());
}

TEST_F(ProceduralMaterialTest, TheEmptyOutputSetIsEmptyAndChargedToTheProceduralLabel)
{
    const SubstanceOutputSet& empty = GetEmptySubstanceOutputs();
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(76, int(empty.get_allocator().GetLabel().identifier));
    // Both calls must return the same object, not just equal ones.
    EXPECT_EQ(&empty, &GetEmptySubstanceOutputs());
}

// Mip count 0 stands for the full chain: 256 x 128 has 9 levels (256 x 128 down to 1 x 1), so
// the upload takes every byte of them; one byte fewer is refused.
TEST_F(ProceduralMaterialTest, AGeneratedImageWithMipCountZeroUploadsTheFullChain)
{
    UploadKeepingDevice device;
    StoredProceduralTexture stored;
    ProceduralTexturePtr texture = Read(stored);
    size_t bytes = 0;
    int levels = 0;
    // The side that reaches 1 first is held there: 2 x 1 is followed by 1 x 1, not 1 x 0. The nine
    // levels have 43691 texels, 174764 bytes.
    for (int w = 256, h = 128; ; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
    {
        bytes += size_t(w) * size_t(h) * 4;
        ++levels;
        if (w == 1 && h == 1)
            break;
    }
    ASSERT_EQ(9, levels);
    std::vector<uint8_t> pixels(bytes, 7);
    // The upload takes its block by value and uses it up even when it refuses, so each call gets a
    // freshly allocated one.
    const auto block = [&pixels](size_t size) {
        void* data = TOLVA_MALLOC(kMemSubstance, size);
        std::memcpy(data, pixels.data(), size);
        return SubstancePixelBlock(data, size);
    };
    EXPECT_FALSE(texture->UploadSubstanceTexture(block(bytes - 1), 256, 128, 0));
    ASSERT_TRUE(texture->UploadSubstanceTexture(block(bytes), 256, 128, 0));
    EXPECT_EQ(9, texture->CountMipmaps());
    EXPECT_EQ(pixels, device.uploaded[texture->GetTextureID()]);
}
}
