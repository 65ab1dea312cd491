#include "Runtime/Graphics/Textures/Texture2D.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class Texture2DPixels : public TextureLogTest
{
protected:
    static void ExpectColor(const ColorRGBAf& expected, const ColorRGBAf& actual)
    {
        EXPECT_NEAR(expected.r, actual.r, 0.002f);
        EXPECT_NEAR(expected.g, actual.g, 0.002f);
        EXPECT_NEAR(expected.b, actual.b, 0.002f);
        EXPECT_NEAR(expected.a, actual.a, 0.002f);
    }

    UploadKeepingDevice device{"glcore45"};
};
}

TEST_F(Texture2DPixels, ReadsWithoutPixelsGiveWhiteAndSayWhyOnce)
{
    Texture2DPtr texture = NewTexture2D("empty");
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixel(0, 0, 0));
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixel(0, 1, 1));
    texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(std::vector<std::string>{ "Texture 'empty' has no data" }, Messages());
}

TEST_F(Texture2DPixels, PixelsWrapByTheWrapModeAndStayOnTheCpuUntilApplied)
{
    Texture2DPtr texture = NewTexture2D("grid");
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatRGBA32, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(x / 4.0f, y / 2.0f, 0.0f, 1.0f));
    ExpectColor(ColorRGBAf(0.75f, 0.5f, 0, 1), texture->GetPixel(0, 3, 1));
    ExpectColor(ColorRGBAf(0.25f, 0.0f, 0, 1), texture->GetPixel(0, 5, 2));    // repeat
    texture->SetWrapMode(1);
    ExpectColor(ColorRGBAf(0.75f, 0.5f, 0, 1), texture->GetPixel(0, 9, 7));    // clamp
    texture->SetPixel(0, -1, -1, ColorRGBAf(1, 1, 1, 1));                      // clamped onto (0, 0)
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixel(0, 0, 0));
    EXPECT_TRUE(device.CallsNamed("UploadTexture2D").empty());
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixel(1, 0, 0));
    EXPECT_EQ("GetPixel called on an undefined image (valid values are 0 - 0", Messages().back());
}

TEST_F(Texture2DPixels, ApplyThatDropsReadabilityUploadsAndForgetsThePixels)
{
    Texture2DPtr texture = NewTexture2D("once");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    texture->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    texture->Apply(false, true);
    const std::vector<std::string> uploads = device.CallsFor("UploadTexture2D", texture->GetTextureID());
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find(", 4x4, 4, 3, 2,")) << uploads[0];   // no CPU copy kept
    // level 1 was not rebuilt: still the 0xCD fill
    EXPECT_EQ(0xCD, device.uploaded[texture->GetTextureID()][64]);
    EXPECT_EQ(nullptr, texture->GetSharedData());
    EXPECT_TRUE(texture->IsFrozen());
    texture->GetPixel(0, 0, 0);
    EXPECT_EQ("Texture 'once' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
              "the Texture Import Settings.", Messages().back());
}

TEST_F(Texture2DPixels, ApplyWithMipsRebuildsThemBeforeTheUpload)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    const ColorRGBA32 colors[4] = { ColorRGBA32(200, 0, 0, 255), ColorRGBA32(0, 200, 0, 255), ColorRGBA32(0, 0, 200, 255),
                                    ColorRGBA32(200, 200, 200, 255) };
    texture->SetPixels32(0, colors, 4);
    texture->Apply(true, false);
    const std::vector<uint8_t>& bytes = device.uploaded[texture->GetTextureID()];
    ASSERT_EQ(20u, bytes.size());
    EXPECT_EQ((std::vector<uint8_t>{ 100, 100, 100, 255 }), std::vector<uint8_t>(bytes.begin() + 16, bytes.end()));
    ASSERT_NE(nullptr, texture->GetSharedData());   // readable: the pixels stay
}

TEST_F(Texture2DPixels, SetPixels32NeedsTheExactCountOrABlockInside)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0));
    const std::vector<ColorRGBA32> red(4, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, red.data(), 3);
    EXPECT_EQ(0xCD, texture->GetImageData()[0]);
    texture->SetPixels32(1, 1, 2, 1, 0, red.data());   // runs past the right edge
    EXPECT_EQ(0xCD, texture->GetImageData()[12]);
    texture->SetPixels32(1, 1, 1, 1, 0, red.data());
    EXPECT_EQ(255, texture->GetImageData()[12]);
    EXPECT_EQ(0xCD, texture->GetImageData()[0]);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DPixels, CompressedTexturesRefusePixelWritesAndEncoding)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatDXT1, 0));
    const std::string unsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
    texture->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(unsupported, Messages().back());
    dynamic_array<uint8_t> bytes;
    EXPECT_FALSE(texture->EncodeToPNG(bytes));
    EXPECT_EQ(unsupported, Messages().back());
    EXPECT_FALSE(texture->EncodeToJPG(bytes, 50));
    EXPECT_FALSE(texture->ResizeWithFormat(8, 8, kTexFormatDXT5, false));
    EXPECT_EQ("Can't resize to a compressed texture format", Messages().back());
}

TEST_F(Texture2DPixels, ResizeKeepsFormatAndMipsButNotThePixels)
{
    Texture2DPtr texture = NewTexture2D("r");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGB24, Texture2D::kMipmapFlag));
    ASSERT_TRUE(texture->Resize(16, 8));
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
    EXPECT_EQ(5, texture->CountMipmaps());
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->Resize(2, 2));
    EXPECT_EQ("Texture is not readable.", Messages().back());
    texture->Compress(false);
    EXPECT_EQ("Texture 'r' is not readable, Compress will not work. You can make the texture readable in the Texture Import Settings.",
              Messages().back());
    EXPECT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
}

TEST_F(Texture2DPixels, CompressPicksDXT5ForAlphaAndUploads)
{
    GetGraphicsCaps().hasS3TCCompression = true;
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    const std::vector<ColorRGBA32> half(64, ColorRGBA32(10, 250, 10, 128));
    texture->SetPixels32(0, half.data(), 64);
    texture->RebuildMipMap();
    texture->Compress(true);
    ASSERT_EQ(kTexFormatDXT5, texture->GetTextureFormat());
    std::vector<ColorRGBA32> read(64);
    ASSERT_TRUE(texture->GetPixels32(0, read.data()));
    EXPECT_NEAR(128, read[9].a, 2);
    EXPECT_NEAR(250, read[9].g, 4);
    EXPECT_EQ(1u, device.CallsFor("UploadTexture2D", texture->GetTextureID()).size());

    Texture2DPtr opaque = NewTexture2D();
    ASSERT_TRUE(opaque->InitTexture(4, 4, kTexFormatRGB24, 0));
    opaque->Compress(false);
    EXPECT_EQ(kTexFormatDXT1, opaque->GetTextureFormat());
}

TEST_F(Texture2DPixels, RawDataMustCoverTheImage)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0));
    const uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_FALSE(texture->LoadRawTextureData(bytes, 7));
    EXPECT_EQ(0xCD, texture->GetImageData()[0]);
    EXPECT_TRUE(texture->LoadRawTextureData(bytes, 8));
    EXPECT_EQ(8, texture->GetImageData()[7]);
    EXPECT_FALSE(texture->LoadRawTextureData(nullptr, 8)) << "no bytes behind the size";
}

TEST_F(Texture2DPixels, NoRawDataMakesACrunchedTextureEmpty)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatDXT1Crunched, 0));
    EXPECT_TRUE(texture->LoadRawTextureData(nullptr, 0));
    ASSERT_NE(nullptr, texture->GetSharedData());
    EXPECT_EQ(0u, texture->GetRawImageDataSize());
    EXPECT_EQ(8, texture->GetDataWidth());
}

TEST_F(Texture2DPixels, BilinearSamplesBlendNeighboursAndWrapByTheWrapMode)
{
    Texture2DPtr texture = NewTexture2D("ramp");
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0));
    texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 1));
    texture->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    ExpectColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), texture->GetPixelBilinear(0, 0.25f, 0.0f));
    ExpectColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), texture->GetPixelBilinear(0, 0.75f, 0.0f));   // repeat: last blends into first
    texture->SetWrapMode(1);
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixelBilinear(0, 0.75f, 0.0f));             // clamp: last blends into itself
    ExpectColor(ColorRGBAf(1, 1, 1, 1), texture->GetPixelBilinear(2, 0.5f, 0.5f));
    EXPECT_EQ("GetPixelBilinear called on an undefined image (valid values are 0 - 0", Messages().back());

    Texture2DPtr empty = NewTexture2D("none");
    ExpectColor(ColorRGBAf(1, 1, 1, 1), empty->GetPixelBilinear(0, 0.5f, 0.5f));
    EXPECT_EQ("Texture 'none' has no data", Messages().back());
}

TEST_F(Texture2DPixels, BlocksOfAMipLevelAreWrittenAndReadBackInBothColourKinds)
{
    Texture2DPtr texture = NewTexture2D("blocks");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    const std::vector<ColorRGBAf> level1 = { ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 0) };
    texture->SetPixels(0, 0, 2, 2, 4, level1.data(), 1);
    std::vector<ColorRGBAf> floats(4);
    ASSERT_TRUE(texture->GetPixels(0, 0, 2, 2, 1, floats.data()));
    for (int i = 0; i < 4; ++i)
        ExpectColor(level1[i], floats[i]);
    ColorRGBA32 one;
    ASSERT_TRUE(texture->GetPixels(1, 1, 1, 1, 1, &one));
    EXPECT_EQ(255, one.r);
    EXPECT_EQ(0, one.a);
    EXPECT_EQ(0xCD, texture->GetImageData()[0]);                              // level 0 untouched
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 3, 1, &one));                      // nothing to read
    const std::vector<std::string> before = Messages();
    texture->SetPixels(0, 0, 0, 0, 0, nullptr, 1);                             // nothing to write
    EXPECT_EQ(before, Messages());

    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, &one));
    EXPECT_EQ("Invalid mip level", Messages().back());
    texture->SetPixels(0, 0, 1, 1, 1, level1.data(), -1);
    EXPECT_EQ("Invalid mip level", Messages().back());
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, &one, 1));
    EXPECT_EQ("GetPixels called on an undefined image (valid values are 0 - 0", Messages().back());
    texture->SetPixels(0, 0, 1, 1, 1, level1.data(), 0, 1);
    EXPECT_EQ("SetPixels called on an undefined image (valid values are 0 - 0", Messages().back());
    texture->SetPixels(0, 0, 2, 2, 3, level1.data(), 1);
    EXPECT_EQ("Array size must be at least width*height", Messages().back());
    texture->SetPixels(1, 1, 2, 2, 4, level1.data(), 1);
    EXPECT_EQ("Texture rectangle is out of bounds", Messages().back());
    EXPECT_TRUE(device.CallsNamed("UploadTexture2D").empty());
}

TEST_F(Texture2DPixels, WholeLevelsOf32BitColoursNeedABufferThatCoversThem)
{
    Texture2DPtr texture = NewTexture2D("whole");
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, Texture2D::kMipmapFlag));
    texture->SetPixel(0, 1, 1, ColorRGBAf(1, 0, 0, 1));
    std::vector<ColorRGBA32> read(4);
    EXPECT_FALSE(texture->GetPixels32(0, read.data(), 3));
    EXPECT_EQ("GetPixels32 failed: insufficent pixel buffer size (3), must be at least 2 x 2", Messages().back());
    ASSERT_TRUE(texture->GetPixels32(0, read.data(), 4));
    EXPECT_EQ(255, read[3].r);
    EXPECT_EQ(255, read[3].a);
    EXPECT_TRUE(texture->GetPixels32(1, read.data(), 1));
    EXPECT_FALSE(texture->GetPixels32(2, read.data(), 4));

    // a compressed level is read at least one whole block on each axis
    Texture2DPtr blocks = NewTexture2D();
    ASSERT_TRUE(blocks->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    const std::vector<ColorRGBA32> green(64, ColorRGBA32(0, 255, 0, 255));
    blocks->SetPixels32(0, green.data(), 64);
    blocks->RebuildMipMap();
    GetGraphicsCaps().hasS3TCCompression = true;
    blocks->Compress(false);
    ASSERT_EQ(kTexFormatDXT5, blocks->GetTextureFormat());
    std::vector<ColorRGBA32> level(16);
    EXPECT_FALSE(blocks->GetPixels32(2, level.data(), 15));
    EXPECT_EQ("GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4", Messages().back());
    ASSERT_TRUE(blocks->GetPixels32(2, level.data(), 16));
    EXPECT_EQ(255, level[15].g);
    EXPECT_EQ(0, level[15].r);

    Texture2DPtr degenerate = NewTexture2D();
    ASSERT_TRUE(degenerate->InitTexture(0, 0, kTexFormatRGBA32, 0));
    ASSERT_TRUE(degenerate->GetSharedData() != nullptr && degenerate->GetSharedData()->data != nullptr);
    EXPECT_FALSE(degenerate->GetPixels32(0, read.data(), 4));
    EXPECT_EQ("GetPixels32 called on a degenerate image (dimensions 0x0)", Messages().back());
    Texture2DPtr empty = NewTexture2D();
    const size_t count = Messages().size();
    EXPECT_FALSE(empty->GetPixels32(0, read.data(), 4));
    EXPECT_EQ(count, Messages().size());
}

namespace
{
// Answers a read-back with pixels that name their source column and row: red = x, green = y.
class ReadbackDevice : public UploadKeepingDevice
{
public:
    using UploadKeepingDevice::UploadKeepingDevice;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        UploadKeepingDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetPixel(destX + x, destY + y, ColorRGBA32(uint8_t(left + x), uint8_t(bottom + y), 7, 255));
        return true;
    }
};

std::string ChannelsText(const ColorRGBA32& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
}

std::string PixelText(const Texture2D& texture, int x, int y)
{
    ColorRGBA32 c;
    return texture.GetPixels(x, y, 1, 1, 0, &c) ? ChannelsText(c) : "none";
}
}

TEST_F(Texture2DPixels, ReadPixelsCopiesTheClippedRectangleOfTheTargetIntoTheTexture)
{
    ReadbackDevice readback("glcore45");
    Texture2DPtr texture = NewTexture2D("copy");
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatARGB32, 0));
    readback.BeginFrame();
    texture->ReadPixels(0, -10, 20, 100, 2, 5, 1, false, false);
    EXPECT_EQ("ReadbackImage(0, 20, 3, 2, 5, 1)", readback.CallsNamed("ReadbackImage").back());   // 90 columns left, 3 fit
    EXPECT_EQ("2 21 7 255", PixelText(*texture, 7, 2));
    EXPECT_EQ(0xCD, texture->GetImageData()[(0 * 8 + 4) * 4]);                                   // outside the rectangle
    EXPECT_TRUE(readback.CallsNamed("UploadTexture2D").empty());                                   // the caller applies
    EXPECT_TRUE(Messages().empty());

    texture->ReadPixels(0, 0, 0, 8, 4, 0, 0, true, false);
    EXPECT_EQ("3 0 7 255", PixelText(*texture, 3, 3));                           // rows flipped
    readback.EndFrame();
    texture->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
    EXPECT_EQ("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", Messages().back());
    EXPECT_EQ(3u, readback.CallsNamed("ReadbackImage").size());                                    // copied all the same

    const size_t reads = readback.CallsNamed("ReadbackImage").size();
    texture->ReadPixels(0, 0, 0, 1, 1, 8, 0, false, false);
    EXPECT_EQ("Trying to read pixels out of bounds", Messages().back());
    texture->ReadPixels(0, 0, 0, 1, -1, 0, 0, false, false);
    EXPECT_EQ("Negative read pixels rectangle height", Messages().back());
    texture->ReadPixels(1, 0, 0, 1, 1, 0, 0, false, false);
    EXPECT_EQ("ReadPixels called on undefined image 1 (valid values are 0 - 0", Messages().back());
    Texture2DPtr alpha = NewTexture2D();
    ASSERT_TRUE(alpha->InitTexture(4, 4, kTexFormatAlpha8, 0));
    alpha->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
    EXPECT_EQ("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf", Messages().back());
    EXPECT_EQ(reads, readback.CallsNamed("ReadbackImage").size());
}

TEST_F(Texture2DPixels, ReadPixelsRebuildsMipsWhenAskedAndTakesAlphaOnlyOnMobileDevices)
{
    ReadbackDevice readback("gles20");
    readback.BeginFrame();
    Texture2DPtr alpha = NewTexture2D();
    ASSERT_TRUE(alpha->InitTexture(4, 4, kTexFormatAlpha8, 0));
    alpha->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_EQ(1u, readback.CallsNamed("ReadbackImage").size());

    Texture2DPtr mipped = NewTexture2D();
    ASSERT_TRUE(mipped->InitTexture(2, 2, kTexFormatRGB24, Texture2D::kMipmapFlag));
    mipped->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, true);
    std::vector<ColorRGBA32> level(1);
    ASSERT_TRUE(mipped->GetPixels32(1, level.data(), 1));
    // The four read-back pixels (0, 0), (1, 0), (0, 1), (1, 1) averaged with the bilinear
    // sampler's truncating 8-bit weights: (0 + 1) / 2 = 0 in red and green.
    EXPECT_EQ("0 0 7 255", ChannelsText(level[0]));
    EXPECT_TRUE(Messages().empty());
}

namespace
{
// A one-row level 0 and the levels after it, as raw bytes of the format.
struct MipChainCase
{
    const char*          name;
    TextureFormat        format;
    int                  width;
    std::vector<uint8_t> level0;
    std::vector<uint8_t> after;     // levels 1 and up
};

std::vector<uint8_t> PixelFloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<uint8_t> HalfBytes(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(uint16_t));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Each level samples the one before bilinearly at the centres of its texels: 8-bit channels with
// 8-bit weights truncated, float channels exactly. For 4 -> 2 -> 1 the weights are halves:
// (0 + 255) / 2 = 127, (100 + 50) / 2 = 75, (127 + 75) / 2 = 101. For 5 -> 2 the samples fall at
// 0.75 and 3.25: 255 * 0.75 = 191 both times, and 191 again for the last level.
const MipChainCase kMipChainCases[] = {
    {"Alpha8 even", kTexFormatAlpha8, 4, {0, 255, 100, 50}, {127, 75, 101}},
    {"Alpha8 odd", kTexFormatAlpha8, 5, {0, 255, 0, 255, 0}, {191, 191, 191}},
    {"RGBA32 even", kTexFormatRGBA32, 2, {0, 255, 100, 50, 255, 0, 50, 100}, {127, 127, 75, 75}},
    {"RGBAFloat", kTexFormatRGBAFloat, 2, PixelFloatBytes({2.0f, -1.0f, 0.5f, 4.0f, 4.0f, 3.0f, 0.25f, 0.0f}),
     PixelFloatBytes({3.0f, 1.0f, 0.375f, 2.0f})},
    {"RFloat", kTexFormatRFloat, 4, PixelFloatBytes({2.0f, 6.0f, -3.0f, 1.0f}), PixelFloatBytes({4.0f, -1.0f, 1.5f})},
    // Halves: 2.0 0x4000, 6.0 0x4600, 4.0 0x4400; 10.0 0x4900, 8.0 0x4800, 6.0 again.
    {"RHalf", kTexFormatRHalf, 4, HalfBytes({0x4000, 0x4600, 0x4900, 0x4600}), HalfBytes({0x4400, 0x4800, 0x4600})},
};

class MipChains : public TextureLogTest, public testing::WithParamInterface<MipChainCase>
{
};
}

TEST_P(MipChains, RebuildMipMapSamplesEachLevelFromTheOneBefore)
{
    const MipChainCase& chain = GetParam();
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(chain.width, 1, chain.format, Texture2D::kMipmapFlag));
    uint8_t* data = texture->GetWritableImageData();
    ASSERT_NE(nullptr, data);
    std::memcpy(data, chain.level0.data(), chain.level0.size());
    texture->RebuildMipMap();
    EXPECT_EQ(chain.after, std::vector<uint8_t>(data + chain.level0.size(), data + chain.level0.size() + chain.after.size()));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, MipChains, testing::ValuesIn(kMipChainCases),
                         [](const testing::TestParamInfo<MipChainCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
