#include "Runtime/Graphics/Textures/Texture2D.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
// The saved layout of a texture as another writer stores it: version 2, or version 1 with
// "m_MipMap" in place of "m_MipCount"; every size field set by the test.
struct StoredTexture
{
    int version = 2;
    TolvaStr name = "stored";
    int width = 4, height = 4, completeImageSize = 64, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false, isReadable = true, readAllowed = true;
    int imageCount = 1, dimension = 2;
    TextureSettings settings;
    int lightmapFormat = 0, colorSpace = 1;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64, 7);
    StreamingInfo stream;

    static const char* GetTypeString() { return "Texture2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(completeImageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(isReadable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(lightmapFormat, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        uint32_t count = uint32_t(pixels.size());
        transfer.TransferTypeless(&count, "image data");
        transfer.TransferTypelessData(count, pixels.data());
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", stream, nullptr, 0);
    }
};

// Reads the bytes into the texture with the streamed reader of that byte order.
template<int kSwap>
void ReadInto(Texture2D& texture, const dynamic_array<uint8_t>& bytes)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.SetMemoryLabel(kMemTexture);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    texture.VirtualRedirectTransfer(reader);
}

// Reads the bytes into the texture with the resource images found beside location.
void ReadBeside(Texture2D& texture, const dynamic_array<uint8_t>& bytes, const std::string& location)
{
    ResourceImageGroup images = FindResourceImages(location.c_str());
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<0> reader;
    reader.SetMemoryLabel(kMemTexture);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.GetCachedReader().InitResourceImages(images);
    texture.VirtualRedirectTransfer(reader);
    images.Release();
}

template<int kSwap>
dynamic_array<uint8_t> WriteFrom(Texture2D& texture)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    texture.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

class Texture2DTest : public TextureLogTest
{
protected:
    void TearDown() override
    {
        Texture::SetMasterTextureLimit(0, false);
        LogCapture::TearDown();
    }
    static std::string Call(TextureID id, const char* rest) { return "UploadTexture2D(" + std::to_string(id) + ", 2, " + rest + ")"; }

};
}

TEST_F(Texture2DTest, InitTextureRefusesSidesOutsideTheRangeAndUnknownFormats)
{
    struct Case
    {
        int width, height, format;
        const char* message;
    };
    const Case cases[] = {
        { 16385, 1, kTexFormatRGBA32, "Texture has out of range width / height" },
        { -1, 1, kTexFormatRGBA32, "Texture has out of range width / height" },
        { 1, 16385, kTexFormatRGBA32, "Texture has out of range width / height" },
        { 4, 4, 99, "TextureFormat is invalid!" },
        { 4, 4, 24, "TextureFormat is invalid!" },
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        Texture2DPtr texture = NewTexture2D();
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, TextureFormat(c.format), 0)) << c.width << "x" << c.height;
        EXPECT_EQ(std::vector<std::string>{ c.message }, Messages());
        EXPECT_EQ(nullptr, texture->GetSharedData());
    }
}

TEST_F(Texture2DTest, InitTextureSizesTheBlockWithPaddingAndFillsIt)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGB24, Texture2D::kMipmapFlag));
    const SharedTextureData* data = texture->GetSharedData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(4, data->mipCount);   // 8x4, 4x2, 2x1, 1x1
    EXPECT_EQ(uint32_t((32 + 8 + 2 + 1) * 3), data->imageSize);
    EXPECT_EQ(size_t(data->imageSize) + 3, data->size);  // one pixel behind the last image
    for (size_t i = 0; i < data->size; ++i)
        ASSERT_EQ(0xCD, data->data[i]);
    EXPECT_EQ(2, int(texture->GetDimension()));
    EXPECT_EQ(kTexFormatARGB32, NewTexture2D()->GetTextureFormat());   // unset reads as ARGB32
}

TEST_F(Texture2DTest, NonPowerOfTwoDXT1WithFullSupportUploadsAsItIs)
{
    UploadKeepingDevice device("glcore45");
    Texture2DPtr texture = NewTexture2D("full");
    ASSERT_TRUE(texture->InitTexture(300, 200, kTexFormatDXT1, Texture2D::kMipmapFlag));
    EXPECT_EQ(300, texture->GetGLWidth());
    EXPECT_EQ(200, texture->GetGLHeight());
    texture->UploadTexture(false);
    // 9 levels of 8-byte blocks: 30000 + 7600 + 1976 + 560 + 120 + 48 + 8 + 8 + 8 bytes
    EXPECT_EQ(std::vector<std::string>{ Call(texture->GetTextureID(), "40328, 300x200, 10, 9, 18, 0, 0") },
              device.CallsFor("UploadTexture2D", texture->GetTextureID()));
    EXPECT_TRUE(device.CallsFor("UploadTexture2D", texture->GetUnscaledTextureID()).size() == 1);
    EXPECT_EQ(texture->GetTextureID(), texture->GetUnscaledTextureID());
    EXPECT_EQ(std::vector<std::string>{ "SetTextureName(" + std::to_string(texture->GetTextureID()) + ", full)" },
              device.CallsFor("SetTextureName", texture->GetTextureID()));
}

TEST_F(Texture2DTest, RestrictedDeviceGetsScaledPixelsAndPaddedBlocks)
{
    UploadKeepingDevice device("restricted-npot-no-compressed");
    Texture2DPtr texture = NewTexture2D("restricted");
    ASSERT_TRUE(texture->InitTexture(300, 200, kTexFormatDXT1, Texture2D::kMipmapFlag));
    EXPECT_EQ(512, texture->GetGLWidth());
    EXPECT_EQ(256, texture->GetGLHeight());
    EXPECT_FALSE(texture->IsNPOTAllowed());
    uint8_t* blocks = texture->GetWritableImageData();
    for (uint32_t i = 0; i < texture->GetRawImageDataSize(); ++i)
        blocks[i] = uint8_t(i * 7 + 1);
    texture->UploadTexture(false);

    const TextureID main = texture->GetTextureID(), unscaled = texture->GetUnscaledTextureID();
    EXPECT_NE(main, unscaled);
    EXPECT_TRUE(texture->IsUnscaledTextureUploaded());
    // RGBA32 over 10 levels: 174763 pixels
    EXPECT_EQ(std::vector<std::string>{ Call(main, "699052, 512x256, 4, 10, 18, 0, 0") }, device.CallsFor("UploadTexture2D", main));
    // DXT1 over 10 levels: 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 8 + 8 bytes
    EXPECT_EQ(std::vector<std::string>{ Call(unscaled, "87400, 512x256, 10, 10, 2, 0, 0") }, device.CallsFor("UploadTexture2D", unscaled));
    EXPECT_EQ(texture.get(), Texture::FindTextureByID(unscaled));

    // the padded level 0: each of the 50 block rows holds the source's 75 blocks, then zeros
    const std::vector<uint8_t>& padded = device.uploaded[unscaled];
    for (int row : { 0, 17, 49 })
    {
        EXPECT_EQ(0, std::memcmp(&padded[size_t(row) * 128 * 8], blocks + size_t(row) * 75 * 8, 75 * 8)) << row;
        EXPECT_EQ(std::vector<uint8_t>(53 * 8, 0), std::vector<uint8_t>(&padded[size_t(row) * 128 * 8 + 75 * 8], &padded[size_t(row + 1) * 128 * 8]));
    }
    EXPECT_EQ(std::vector<uint8_t>(14 * 128 * 8, 0), std::vector<uint8_t>(&padded[50 * 128 * 8], &padded[64 * 128 * 8]));
    EXPECT_FLOAT_EQ(1.0f / 512, texture->GetTexelSizeX());
}

TEST_F(Texture2DTest, RestrictedDevicePadsEveryBlockFormatFromWithinItsData)
{
    // level 0 of each: the source's block rows at the start of the padded rows, zeros after
    struct Case { TextureFormat format; int width, height, paddedWidth, paddedHeight, across, down, paddedAcross, paddedDown, blockBytes; };
    const Case cases[] = {
        { kTexFormatETC_RGB4, 6, 6, 8, 8, 2, 2, 2, 2, 8 },
        { kTexFormatETC2_RGBA8, 6, 10, 8, 16, 2, 3, 2, 4, 16 },
        { kTexFormatEAC4bppA, 10, 6, 16, 8, 3, 2, 4, 2, 8 },
        { kTexFormatPVRTC_RGB4, 12, 12, 16, 16, 3, 3, 4, 4, 8 },
        { kTexFormatASTC_RGBA_8x8, 10, 10, 16, 16, 2, 2, 2, 2, 16 },
        { kTexFormatASTC_RGB_6x6, 20, 6, 32, 8, 4, 1, 6, 2, 16 },
    };
    for (const Case& c : cases)
    {
        UploadKeepingDevice device("restricted-npot-no-compressed");
        Texture2DPtr texture = NewTexture2D("padded");
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, c.format, 0)) << c.format;
        ASSERT_EQ(c.paddedWidth, texture->GetGLWidth()) << c.format;
        const size_t rowBytes = size_t(c.across * c.blockBytes), paddedRowBytes = size_t(c.paddedAcross * c.blockBytes);
        ASSERT_EQ(uint32_t(rowBytes) * uint32_t(c.down), texture->GetRawImageDataSize()) << c.format;
        uint8_t* blocks = texture->GetWritableImageData();
        for (size_t i = 0; i < rowBytes * size_t(c.down); ++i)
            blocks[i] = uint8_t(i % 253 + 1);
        texture->UploadTexture(false);

        const std::vector<uint8_t>& padded = device.uploaded[texture->GetUnscaledTextureID()];
        ASSERT_EQ(paddedRowBytes * size_t(c.paddedDown), padded.size()) << c.format;
        for (size_t row = 0; row < size_t(c.paddedDown); ++row)
        {
            const size_t copied = row < size_t(c.down) ? rowBytes : 0;
            EXPECT_EQ(std::vector<uint8_t>(blocks + row * rowBytes, blocks + row * rowBytes + copied),
                      std::vector<uint8_t>(&padded[row * paddedRowBytes], &padded[row * paddedRowBytes + copied])) << c.format << " row " << row;
            EXPECT_EQ(std::vector<uint8_t>(paddedRowBytes - copied, 0),
                      std::vector<uint8_t>(&padded[row * paddedRowBytes + copied], &padded[(row + 1) * paddedRowBytes])) << c.format << " row " << row;
        }
    }
}

TEST_F(Texture2DTest, AlwaysPaddedTextureUploadsOnePaddedTextureAndTakesItsTexelSize)
{
    UploadKeepingDevice device("restricted-npot-no-compressed");
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    texture->SetUsageModeNoDirtyNoApply(kTexUsageAlwaysPadded);
    ImageReference level0;
    ASSERT_TRUE(texture->GetWriteImageReference(&level0, 0, 0));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            level0.SetPixel(x, y, ColorRGBA32(uint8_t(x), uint8_t(y), 9, 255));
    texture->UploadTexture(false);

    EXPECT_EQ(1u, device.CallsNamed("UploadTexture2D").size());
    const std::vector<std::string> uploads = device.CallsFor("UploadTexture2D", texture->GetTextureID());
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find(", 128x64, 4, 8,")) << uploads[0];
    EXPECT_FALSE(texture->IsUnscaledTextureUploaded());
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_FLOAT_EQ(1.0f / 64, texture->GetTexelSizeY());
    // unscaled: pixel (x, y) is the source's, columns past 99 and rows past 59 repeat the edge
    const uint8_t* pixels = device.uploaded[texture->GetTextureID()].data();
    auto at = [&](int x, int y) { return std::vector<uint8_t>(pixels + (size_t(y) * 128 + x) * 4, pixels + (size_t(y) * 128 + x) * 4 + 4); };
    EXPECT_EQ((std::vector<uint8_t>{ 37, 21, 9, 255 }), at(37, 21));
    EXPECT_EQ((std::vector<uint8_t>{ 99, 21, 9, 255 }), at(120, 21));
    EXPECT_EQ((std::vector<uint8_t>{ 37, 59, 9, 255 }), at(37, 63));
    EXPECT_EQ((std::vector<uint8_t>{ 99, 59, 9, 255 }), at(127, 63));
}

TEST_F(Texture2DTest, MasterLimitNeverShrinksASideBelowEight)
{
    UploadKeepingDevice device("glcore45");
    Texture::SetMasterTextureLimit(3, false);
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    ASSERT_EQ(7, texture->CountMipmaps());
    texture->UploadTexture(false);
    // two levels skipped: 16x8 and below, 5 levels, 512 + 128 + 32 + 8 + 4 bytes
    EXPECT_EQ(std::vector<std::string>{ Call(texture->GetTextureID(), "684, 16x8, 4, 5, 18, 0, 0") },
              device.CallsFor("UploadTexture2D", texture->GetTextureID()));
}

TEST_F(Texture2DTest, TooLargeAfterEverySkipUploadsOneGreyBlueTexel)
{
    UploadKeepingDevice device("tiny-limits");
    const uint8_t unused[8] = {};
    EXPECT_TRUE(UploadTexture2DData(device, 77, unused, 16384u * 16384u / 2, 16384, 16384, 1, kTexFormatDXT1, 3, kTexColorSpaceLinear, 0));
    EXPECT_EQ(std::vector<std::string>{ Call(77, "4, 1x1, 5, 1, 3, 0, 0") }, device.CallsNamed("UploadTexture2D"));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 128, 128, 255 }), device.uploaded[77]);

    // with levels to spare, the device limit skips levels until the texture fits
    device.calls.clear();
    EXPECT_TRUE(UploadTexture2DData(device, 78, unused, 100000, 16384, 64, 15, kTexFormatAlpha8, 1, kTexColorSpaceLinear, 0));
    ASSERT_EQ(1u, device.CallsNamed("UploadTexture2D").size());
    EXPECT_NE(std::string::npos, device.calls[0].find(", 8192x32, 1, 14,")) << device.calls[0];
}

TEST_F(Texture2DTest, UnreadableTextureKeepsNoPixelsOnceUploaded)
{
    UploadKeepingDevice device("glcore45");
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
    texture->SetIsReadable(false);
    texture->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    EXPECT_TRUE(texture->GetIsUploaded());
    EXPECT_EQ(nullptr, texture->GetSharedData());
    // uploaded without the flag that keeps a CPU copy
    EXPECT_EQ(std::vector<std::string>{ Call(texture->GetTextureID(), "256, 8x8, 4, 1, 2, 0, 0") },
              device.CallsFor("UploadTexture2D", texture->GetTextureID()));
    texture->UploadTexture(false);
    EXPECT_EQ("No texture data available to upload", Messages().back());
}

TEST_F(Texture2DTest, UnloadAndUploadCycleTheDeviceTextureUnlessFrozen)
{
    UploadKeepingDevice device("glcore45");
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
    texture->UploadTexture(false);
    const TextureID id = texture->GetTextureID();
    texture->UnloadFromGfxDevice(false);
    EXPECT_FALSE(texture->GetIsUploaded());
    texture->UploadToGfxDevice();
    EXPECT_EQ(1u, device.CallsFor("DeleteTexture", id).size());
    EXPECT_EQ((std::vector<std::string>{ Call(id, "256, 8x8, 4, 1, 18, 0, 0"), Call(id, "256, 8x8, 4, 1, 18, 0, 0") }),
              device.CallsFor("UploadTexture2D", id));

    texture->SetIsUnreloadable(true);
    texture->UnloadFromGfxDevice(false);
    texture->UploadToGfxDevice();
    EXPECT_EQ(1u, device.CallsFor("DeleteTexture", id).size());
    EXPECT_EQ(2u, device.CallsFor("UploadTexture2D", id).size());
    texture->UnloadFromGfxDevice(true);
    EXPECT_EQ(2u, device.CallsFor("DeleteTexture", id).size());
}

TEST_F(Texture2DTest, SavedLayoutRoundTripsInBothByteOrders)
{
    Texture2DPtr written = NewTexture2D("brick");
    ASSERT_TRUE(written->InitTexture(4, 2, kTexFormatRGB565, Texture2D::kMipmapFlag));
    uint8_t* pixels = written->GetWritableImageData();
    for (uint32_t i = 0; i < written->GetRawImageDataSize(); ++i)
        pixels[i] = uint8_t(i + 1);
    written->GetSettings().m_FilterMode = 2;
    written->GetSettings().m_MipBias = 0.25f;
    written->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);

    Texture2DPtr native = NewTexture2D();
    ReadInto<0>(*native, WriteFrom<0>(*written));
    EXPECT_STREQ("brick", native->GetName());
    EXPECT_EQ(4, native->GetDataWidth());
    EXPECT_EQ(2, native->GetDataHeight());
    EXPECT_EQ(kTexFormatRGB565, native->GetTextureFormat());
    EXPECT_EQ(3, native->CountMipmaps());
    EXPECT_EQ(2, native->GetSettings().m_FilterMode);
    EXPECT_EQ(0.25f, native->GetSettings().m_MipBias);
    EXPECT_EQ(kTexColorSpaceSRGB, native->GetStoredColorSpace());
    ASSERT_EQ(uint32_t(16 + 4 + 2), native->GetRawImageDataSize());
    EXPECT_EQ(0, std::memcmp(pixels, native->GetImageData(), 22));

    // the other byte order swaps every 16-bit pixel of this format as it reads
    Texture2DPtr swapped = NewTexture2D();
    ReadInto<1>(*swapped, WriteFrom<1>(*written));
    ASSERT_EQ(uint32_t(22), swapped->GetRawImageDataSize());
    for (uint32_t i = 0; i < 22; i += 2)
    {
        EXPECT_EQ(pixels[i + 1], swapped->GetImageData()[i]);
        EXPECT_EQ(pixels[i], swapped->GetImageData()[i + 1]);
    }
    EXPECT_EQ(2, swapped->GetSettings().m_FilterMode);
}

TEST_F(Texture2DTest, VersionOneMipMapFlagGivesTheFullChain)
{
    StoredTexture stored;
    stored.version = 1;
    stored.width = 256;
    stored.height = 64;
    stored.mipMap = true;
    // 9 levels of RGBA32: 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 2 + 1 pixels
    stored.completeImageSize = 21847 * 4;
    stored.pixels.assign(size_t(stored.completeImageSize), 3);
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(stored, "Base");
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);

    Texture2DPtr texture = NewTexture2D();
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTexture).InitRead(source, 0, bytes.size());
    texture->VirtualRedirectTransfer(reader);
    EXPECT_EQ(9, texture->CountMipmaps());
    EXPECT_EQ(256, texture->GetDataWidth());
    ASSERT_NE(nullptr, texture->GetImageData());
    EXPECT_EQ(3, texture->GetImageData()[stored.completeImageSize - 1]);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DTest, SizesThatDisagreeWithThePixelsAreRejected)
{
    struct Case
    {
        const char* what;
        int width, height, completeImageSize, format, mipCount, imageCount;
        size_t pixelBytes;
    };
    const Case cases[] = {
        { "image size below the level's", 4, 4, 8, kTexFormatRGBA32, 1, 1, 8 },
        { "pixel count below the block", 4, 4, 64, kTexFormatRGBA32, 1, 1, 60 },
        { "pixel count above the block", 4, 4, 64, kTexFormatRGBA32, 1, 1, 68 },
        { "more mips than the size has", 4, 4, 84, kTexFormatRGBA32, 4, 1, 84 },
        { "negative width", -4, 4, 64, kTexFormatRGBA32, 1, 1, 64 },
        { "unknown format", 4, 4, 64, 99, 1, 1, 64 },
        { "no image", 4, 4, 64, kTexFormatRGBA32, 1, 0, 0 },
        // 6x6 ETC is 2 x 2 blocks of 8 bytes: 32, not the 18 its pixels count
        { "an ETC level counted by pixels", 6, 6, 18, kTexFormatETC_RGB4, 1, 1, 18 },
        { "an 8x8 ASTC level counted by 4x4 blocks", 10, 10, 144, kTexFormatASTC_RGBA_8x8, 1, 1, 144 },
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        StoredTexture stored;
        stored.width = c.width;
        stored.height = c.height;
        stored.completeImageSize = c.completeImageSize;
        stored.format = c.format;
        stored.mipCount = c.mipCount;
        stored.imageCount = c.imageCount;
        stored.pixels.assign(c.pixelBytes, 1);
        Texture2DPtr texture = NewTexture2D("bad");
        ReadInto<0>(*texture, WriteStreamed<0>(stored));
        EXPECT_EQ(nullptr, texture->GetSharedData()) << c.what;
        EXPECT_EQ(0, texture->GetDataWidth()) << c.what;
        ASSERT_EQ(1u, s_Callbacks.size()) << c.what;
        EXPECT_EQ(0u, Messages()[0].find("Texture 'stored' has invalid image data")) << Messages()[0];
    }
}

// A crunched level's size is its own, not the pixels': a count past the bytes left is refused as
// 0, and that must not read as pixels kept in the resource image, with a block of the size the
// level claims made for them. The stream is cut inside the pixels.
TEST_F(Texture2DTest, APixelCountPastTheBytesLeftMakesNoBlock)
{
    const int claimedSizes[] = { 1 << 20, 0x7fffffff };
    for (int claimed : claimedSizes)
    {
        s_Callbacks.clear();
        StoredTexture stored;
        stored.width = stored.height = 10;
        stored.format = kTexFormatDXT1Crunched;
        stored.completeImageSize = claimed;
        stored.pixels.assign(112, 3);
        dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
        bytes.resize_uninitialized(bytes.size() - 100);
        Texture2DPtr texture = NewTexture2D("cut");
        ReadInto<0>(*texture, bytes);
        EXPECT_EQ(nullptr, texture->GetSharedData()) << claimed;
        EXPECT_EQ(0, texture->GetDataWidth()) << claimed;
        ASSERT_EQ(2u, s_Callbacks.size()) << claimed;
        EXPECT_EQ(0u, Messages()[0].find("Stored array of 112 elements of 1 bytes does not fit")) << Messages()[0];
        EXPECT_EQ(0u, Messages()[1].find("Texture 'stored' has invalid image data (0 bytes for 10x10, format 28")) << Messages()[1];
    }
}

// Pixels kept in the resource image are given a block only when the record says pixels of the
// block's size are there: sizes nothing backs (a crunched level claims any size) make no block.
// Without a record the pixels went with the upload, which only a texture scripts cannot read
// allows: it keeps its sizes and no block, as when its block was made and let go.
TEST_F(Texture2DTest, SizesThatNoPixelsBackMakeNoBlock)
{
    struct Case
    {
        const char* what;
        int width, completeImageSize, format;
        bool readable;
        uint32_t recordedBytes;
        const char* error;   // or null
    };
    const Case cases[] = {
        { "a crunched level of 2 GiB, no pixels anywhere", 10, 0x7fffffff, kTexFormatDXT1Crunched, true, 0,
          "Texture 'stored' has invalid image data (0 bytes in its resource file for 10x10, format 28, 1 mips, 1 images)" },
        { "a crunched level of 2 GiB, 112 bytes recorded", 10, 0x7fffffff, kTexFormatDXT1Crunched, false, 112,
          "Texture 'stored' has invalid image data (112 bytes in its resource file for 10x10, format 28, 1 mips, 1 images)" },
        { "half the level recorded", 4, 64, kTexFormatRGBA32, true, 32,
          "Texture 'stored' has invalid image data (32 bytes in its resource file for 4x4, format 4, 1 mips, 1 images)" },
        { "not readable, pixels gone with the upload", 10, 0x7fffffff, kTexFormatDXT1Crunched, false, 0, nullptr },
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        StoredTexture stored;
        stored.width = stored.height = c.width;
        stored.completeImageSize = c.completeImageSize;
        stored.format = c.format;
        stored.isReadable = c.readable;
        stored.pixels.clear();
        stored.stream.size = c.recordedBytes;
        stored.stream.path = "stored.resS";
        Texture2DPtr texture = NewTexture2D("no pixels");
        ReadInto<0>(*texture, WriteStreamed<0>(stored));
        EXPECT_EQ(nullptr, texture->GetSharedData()) << c.what;
        if (c.error == nullptr)
        {
            EXPECT_TRUE(Messages().empty()) << c.what;
            EXPECT_EQ(c.width, texture->GetDataWidth()) << c.what;
            continue;
        }
        EXPECT_EQ(0, texture->GetDataWidth()) << c.what;
        EXPECT_EQ(std::vector<std::string>{ c.error }, Messages()) << c.what;
    }
}

TEST_F(Texture2DTest, StoredValuesOutsideTheirEnumerationsAreSaidAndLeaveTheTexturesOwn)
{
    StoredTexture stored;
    stored.dimension = 1000;
    stored.lightmapFormat = 99;
    stored.colorSpace = -7;
    Texture2DPtr texture = NewTexture2D();
    ReadInto<0>(*texture, WriteStreamed<0>(stored));
    EXPECT_EQ((std::vector<std::string>{ "Texture 'stored' stores an invalid dimension (1000); it is ignored",
                                         "Texture 'stored' stores an invalid usage mode (99); it is ignored",
                                         "Texture 'stored' stores an invalid colour space (-7); it is ignored" }),
              Messages());
    EXPECT_EQ(kTexDimNone, texture->GetDimension()) << "a new texture's";
    EXPECT_EQ(kTexUsageNone, texture->GetUsageMode());
    EXPECT_EQ(4, texture->GetDataWidth()) << "the pixels are fine";

    // a format beyond the enumeration goes with the image data
    s_Callbacks.clear();
    stored = StoredTexture();
    stored.format = 1000;
    Texture2DPtr unformatted = NewTexture2D();
    ReadInto<0>(*unformatted, WriteStreamed<0>(stored));
    EXPECT_EQ(nullptr, unformatted->GetSharedData());
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ(0u, Messages()[0].find("Texture 'stored' has invalid image data")) << Messages()[0];
}

TEST_F(Texture2DTest, StreamedPixelsComeFromTheFilesOwnResourceImageWhateverThePathSays)
{
    UploadKeepingDevice device("glcore45");
    const std::string location = ::testing::TempDir() + "texture_stream_" + std::to_string(getpid());
    std::vector<uint8_t> image(100);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    FILE* file = std::fopen((location + ".resS").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);

    StoredTexture stored;
    stored.pixels.clear();
    stored.stream.offset = 4;
    stored.stream.size = 64;
    stored.stream.path = "/etc/passwd";   // never opened
    Texture2DPtr texture = NewTexture2D();
    ReadBeside(*texture, WriteStreamed<0>(stored), location);
    ASSERT_NE(nullptr, texture->GetImageData());
    EXPECT_EQ(0, std::memcmp(image.data() + 4, texture->GetImageData(), 64));
    EXPECT_EQ(64u, texture->GetStreamData().size);

    // not readable: uploaded from the streamed pixels, which then go
    stored.isReadable = false;
    Texture2DPtr unreadable = NewTexture2D();
    ReadBeside(*unreadable, WriteStreamed<0>(stored), location);
    unreadable->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    ASSERT_EQ(1u, device.uploaded.count(unreadable->GetTextureID()));
    EXPECT_EQ(0, std::memcmp(image.data() + 4, device.uploaded[unreadable->GetTextureID()].data(), 64));
    EXPECT_EQ(nullptr, unreadable->GetSharedData());

    // a range past the image's end is refused by the image
    stored.isReadable = true;
    stored.stream.offset = 60;
    s_Callbacks.clear();
    Texture2DPtr beyond = NewTexture2D();
    ReadBeside(*beyond, WriteStreamed<0>(stored), location);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(std::string::npos, Messages()[0].find("64 bytes at 60 cannot be read")) << Messages()[0];
    ASSERT_NE(nullptr, beyond->GetImageData());
    EXPECT_EQ(0xCD, beyond->GetImageData()[0]);
    std::remove((location + ".resS").c_str());
}

TEST_F(Texture2DTest, OneTextureDeniedReadingTurnsScreenReadingOffForGood)
{
    Texture2DPtr allowed = NewTexture2D();
    Texture2DPtr denied = NewTexture2D();
    EXPECT_TRUE(denied->GetSecurityPolicyAllowAccess());
    allowed->SetSecurityPolicyAllowAccess(true);
    EXPECT_TRUE(allowed->GetSecurityPolicyAllowAccess());
    denied->SetSecurityPolicyAllowAccess(false);
    EXPECT_FALSE(denied->GetSecurityPolicyAllowAccess());
    EXPECT_FALSE(Texture2D::GetScreenReadAllowed());
    denied->SetSecurityPolicyAllowAccess(true);
    EXPECT_TRUE(denied->GetSecurityPolicyAllowAccess());
    EXPECT_FALSE(Texture2D::GetScreenReadAllowed());

    // the per-texture flag is saved with the texture
    ASSERT_TRUE(allowed->InitTexture(1, 1, kTexFormatAlpha8, 0));
    allowed->SetSecurityPolicyAllowAccess(false);
    Texture2DPtr read = NewTexture2D();
    ReadInto<0>(*read, WriteFrom<0>(*allowed));
    EXPECT_FALSE(read->GetSecurityPolicyAllowAccess());
}
