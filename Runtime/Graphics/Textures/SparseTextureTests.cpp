/*
 * Checks SparseTexture against a recording device: the tests make a texture, call it, and compare
 * the device's call log and the logged errors with what is expected. The fixture limits the
 * capabilities to four formats, and tests that need less support change them in their own body.
 * Parameterised cases cover refused creations and the edges of the tile grid; the others follow
 * re-creation, uploads by byte and by colour, and loading from a stream. Textures are locals of
 * the test body, so they are destroyed while the fixture's device still exists.
 */
#include "Runtime/Graphics/Textures/SparseTexture.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// SparseTexture's destructor is protected, so unique_ptr's default delete would not compile; the
// object has to go through DestroySingleObject, as Texture::Release does.
struct DestroySparseTexture
{
    void operator()(SparseTexture* texture) const { DestroySingleObject(texture); }
};
typedef std::unique_ptr<SparseTexture, DestroySparseTexture> SparseTexturePtr;

// The returned pointer owns the object. Nothing exists on the device yet: the constructor only
// takes a texture ID, and InitTexture is left to the test.
SparseTexturePtr NewSparseTexture()
{
    SparseTexture* texture =
        static_cast<SparseTexture*>(Object::Produce(SparseTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetName("terrain");
    return SparseTexturePtr(texture);
}

// Builds the expected log line as a std::string, the type the device's call log holds, so that the
// two can be compared directly.
template<class... Arguments>
std::string CallText(const char* format, Arguments... arguments)
{
    return Format(format, arguments...).c_str();
}

// A recording device with sparse textures of 128 x 128 tiles in RGBA32, ARGB32, RGB24 and DXT1.
class SparseTextureTest : public TextureLogTest
{
protected:
    SparseTextureTest()
    {
        // The capabilities are global, so they are set for each test. All formats are switched off
        // first; otherwise a format supported by default could let a refusal case through.
        GetGraphicsCaps().sparseTextures = 1;
        for (bool& supported : GetGraphicsCaps().supportsTextureFormat)
            supported = false;
        for (int format : { kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatDXT1 })
            GetGraphicsCaps().supportsTextureFormat[format] = true;
    }

    // The device's creations and deletions of textures, in order.
    std::vector<std::string> CreationsAndDeletions() const
    {
        std::vector<std::string> found;
        // 20 and 14 are the lengths of the two prefixes with their opening bracket. Uploads and
        // other device calls are left out, so the result shows only the order of creations and
        // deletions.
        for (const std::string& call : device.calls)
            if (call.compare(0, 20, "CreateSparseTexture(") == 0 || call.compare(0, 14, "DeleteTexture(") == 0)
                found.push_back(call);
        return found;
    }

    UploadKeepingDevice device;
};

// The format is a plain int so that a case can carry numbers such as 0 and 99, which the test
// expects to be refused as formats. The name becomes the last part of the test's name.
struct SparseInitCase
{
    const char* name;
    int width, height, format;
    bool deviceHasSparse;
    const char* message;
};

class SparseTextureInitTest : public SparseTextureTest, public testing::WithParamInterface<SparseInitCase> {};

TEST_P(SparseTextureInitTest, RefusesWhatTheDeviceCannotHold)
{
    const SparseInitCase& c = GetParam();
    // Overrides the fixture's setting, and has to do so before InitTexture, which reads the
    // capabilities.
    GetGraphicsCaps().sparseTextures = c.deviceHasSparse ? 1 : 0;
    SparseTexturePtr texture = NewSparseTexture();
    EXPECT_FALSE(texture->InitTexture(c.width, c.height, TextureFormat(c.format), 1, true));
    EXPECT_EQ(std::vector<std::string>{ c.message }, Messages());
    EXPECT_FALSE(texture->IsInitialized());
    // A refusal must come before any device call, so the log holds no creation at all.
    EXPECT_TRUE(device.CallsNamed("CreateSparseTexture").empty());
}

// InitTexture stops at the first check that fails, so each case is valid up to the check it aims
// at. NoDeviceSupport uses a known format to get past the format check, and 16385 is one above
// kMaxSize. Alpha8 is a valid format in a valid size, but the fixture leaves it switched off, so
// only the last check refuses it.
INSTANTIATE_TEST_SUITE_P(Cases, SparseTextureInitTest,
                         testing::Values(SparseInitCase{ "NoFormat", 64, 64, 0, true, "Invalid texture format for SparseTexture" },
                                         SparseInitCase{ "UnknownFormat", 64, 64, 99, true, "Invalid texture format for SparseTexture" },
                                         SparseInitCase{ "NoDeviceSupport", 64, 64, kTexFormatRGBA32, false, "Sparse textures are not supported" },
                                         SparseInitCase{ "ZeroWide", 0, 64, kTexFormatRGBA32, true, "SparseTexture has out of range width / height" },
                                         SparseInitCase{ "TooHigh", 64, 16385, kTexFormatRGBA32, true, "SparseTexture has out of range width / height" },
                                         SparseInitCase{ "FormatTheDeviceLacks", 64, 64, kTexFormatAlpha8, true,
                                                   "SparseTexture format is not supported on this platform" }),
                         [](const testing::TestParamInfo<SparseInitCase>& info) { return std::string(info.param.name); });

TEST_F(SparseTextureTest, MadeOnTheDeviceWithTheTileSizeItAnswersAndAClampedChain)
{
    device.SetSparseTileSize(128, 64);
    SparseTexturePtr texture = NewSparseTexture();
    // The ID is taken before InitTexture because the constructor reserves it; the three creations
    // below all use it.
    const TextureID id = texture->GetTextureID();
    ASSERT_TRUE(texture->InitTexture(1000, 16384, kTexFormatRGBA32, -1, false));
    EXPECT_TRUE(texture->IsInitialized());
    EXPECT_EQ(15, texture->CountMipmaps());     // 16384 = 2^14
    EXPECT_EQ(128, texture->GetTileWidth());
    EXPECT_EQ(64, texture->GetTileHeight());
    EXPECT_EQ(kTexColorSpaceSRGB, texture->GetStoredColorSpace());
    EXPECT_EQ(texture.get(), Texture::FindTextureByID(id));

    ASSERT_TRUE(texture->InitTexture(1000, 1000, kTexFormatRGBA32, 40, true));
    // 1000 lies between 2^9 and 2^10, so the chain has 10 levels and the 40 asked for is cut to
    // that.
    EXPECT_EQ(10, texture->CountMipmaps());
    EXPECT_EQ(kTexColorSpaceLinear, texture->GetStoredColorSpace());
    ASSERT_TRUE(texture->InitTexture(1000, 1000, kTexFormatRGBA32, 0, true));
    EXPECT_EQ(1, texture->CountMipmaps());
    // Every new creation deletes the previous device texture first.
    EXPECT_EQ((std::vector<std::string>{ CallText("CreateSparseTexture(%d, 1000x16384, 4, 15, 0)", id), CallText("DeleteTexture(%d)", id),
                                         CallText("CreateSparseTexture(%d, 1000x1000, 4, 10, 0)", id), CallText("DeleteTexture(%d)", id),
                                         CallText("CreateSparseTexture(%d, 1000x1000, 4, 1, 0)", id) }),
              CreationsAndDeletions());
    EXPECT_TRUE(Messages().empty());
    texture.reset();
    // Two deletions come from the re-creations and one from destroying the object.
    // MainThreadCleanup and the destructor both ask for a deletion, but only the first finds
    // m_Initialized set.
    EXPECT_EQ(3u, device.CallsFor("DeleteTexture", id).size());
}

struct TileCase
{
    int tileX, tileY, mip;
    const char* message;    // null: accepted
};

class SparseTileTest : public SparseTextureTest, public testing::WithParamInterface<TileCase> {};

// 1000 x 1000 in 128-texel tiles: 8 x 8 tiles at mip 0, 4 x 4 at mip 1 (500), 2 x 2 at mip 2
// (250), one from mip 3 (125) down to mip 9 (1 x 1).
TEST_P(SparseTileTest, TileIndicesAreCheckedAgainstTheAskedMipsOwnGrid)
{
    const TileCase& c = GetParam();
    SparseTexturePtr texture = NewSparseTexture();
    ASSERT_TRUE(texture->InitTexture(1000, 1000, kTexFormatRGBA32, -1, true));
    EXPECT_EQ(c.message == nullptr, texture->TileUploadErrorCheck(c.tileX, c.tileY, c.mip));
    if (c.message == nullptr)
        EXPECT_TRUE(Messages().empty());
    else
        EXPECT_EQ(std::vector<std::string>{ c.message }, Messages());
}

// Accepted and refused tiles come in pairs around each edge: 7 and 8 at mip 0, 3 and 4 at mip 1, 1
// and 2 at mip 2. At mip 2 the count is (250 + 127) / 128 = 2, at mip 3 it is (125 + 127) / 128 =
// 1. The chain has levels 0 to 9, so 10 is the first mip refused.
INSTANTIATE_TEST_SUITE_P(Grid, SparseTileTest,
                         testing::Values(TileCase{ 7, 7, 0, nullptr }, TileCase{ 8, 0, 0, "Invalid tile X index for sparse texture tile upload" },
                                         TileCase{ 0, 8, 0, "Invalid tile Y index for sparse texture tile upload" },
                                         TileCase{ -1, 0, 0, "Invalid tile X index for sparse texture tile upload" },
                                         TileCase{ 0, -1, 0, "Invalid tile Y index for sparse texture tile upload" },
                                         TileCase{ 3, 3, 1, nullptr }, TileCase{ 4, 0, 1, "Invalid tile X index for sparse texture tile upload" },
                                         TileCase{ 1, 1, 2, nullptr }, TileCase{ 0, 2, 2, "Invalid tile Y index for sparse texture tile upload" },
                                         TileCase{ 0, 0, 9, nullptr }, TileCase{ 1, 0, 3, "Invalid tile X index for sparse texture tile upload" },
                                         TileCase{ 0, 0, 10, "Invalid mip level for sparse texture tile upload" },
                                         TileCase{ 0, 0, -1, "Invalid mip level for sparse texture tile upload" }));

TEST_F(SparseTextureTest, TilesBeforeCreationOrWithoutDeviceSupportAreRefused)
{
    SparseTexturePtr texture = NewSparseTexture();
    // A full 128 x 128 RGBA32 tile, so a lack of data cannot be the reason for a refusal.
    std::vector<uint8_t> tile(128 * 128 * 4, 1);
    texture->UploadTile(0, 0, 0, tile.data(), tile.size());
    EXPECT_EQ(std::vector<std::string>{ "Uploading sparse texture tile before the texture is initialized!" }, Messages());

    ASSERT_TRUE(texture->InitTexture(256, 256, kTexFormatRGBA32, 1, true));
    // Support is withdrawn only after the texture was made. The check for it comes first and logs
    // nothing, so both calls below leave the message count at 1.
    GetGraphicsCaps().sparseTextures = 0;
    texture->UploadTile(0, 0, 0, tile.data(), tile.size());
    texture->UploadTileColor32(0, 0, 0, nullptr, 0);
    EXPECT_EQ(1u, Messages().size());
    EXPECT_TRUE(device.CallsNamed("UploadSparseTextureTile").empty());
}

TEST_F(SparseTextureTest, TileBytesMustCoverOneTileOfTheMip)
{
    SparseTexturePtr texture = NewSparseTexture();
    const TextureID id = texture->GetTextureID();
    ASSERT_TRUE(texture->InitTexture(200, 100, kTexFormatRGB24, -1, true));
    // Mip 0's tiles are 128 x 100 texels (the level is only 100 high): 384-byte rows.
    std::vector<uint8_t> tile(128 * 100 * 3);
    // The pattern repeats every 251 bytes, which does not divide the row or tile sizes used here,
    // so the last byte in the log tells how far the upload reached.
    for (size_t i = 0; i < tile.size(); ++i)
        tile[i] = uint8_t(i % 251);
    // One byte short: 38399 where 38400 are needed.
    texture->UploadTile(0, 0, 0, tile.data(), tile.size() - 1);
    EXPECT_EQ(std::vector<std::string>{ "Not enough data passed for sparse texture tile upload" }, Messages());
    // Tile 1 starts at texel 128 of a level 200 wide, so only 72 columns lie inside it, yet the
    // full 128 x 100 texels are asked for.
    texture->UploadTile(1, 0, 0, tile.data(), tile.size());
    // Mip 1 is 100 x 50: one tile of 100 x 50 texels, 300-byte rows.
    texture->UploadTile(0, 0, 1, tile.data(), 100 * 50 * 3);
    // At mip 7, 200 shifts down to 1 and 100 to 0, which is raised to 1: one texel of 3 bytes.
    texture->UploadTile(0, 0, 7, tile.data(), 3);   // 1 x 1
    texture->UploadTile(1, 0, 0, nullptr, 0);
    const int last = (128 * 100 * 3 - 1) % 251, lastOfMip1 = (100 * 50 * 3 - 1) % 251;
    // A logged upload reads: ID, tile X, tile Y, mip, bytes, bytes per row, first and last byte.
    // The last bytes are 38399 % 251 = 247 and 14999 % 251 = 190, so mip 1 gets only its own 15000
    // bytes although the vector is longer.
    EXPECT_EQ((std::vector<std::string>{ CallText("UploadSparseTextureTile(%d, 1, 0, 0, 38400, 384, 0..%d)", id, last),
                                         CallText("UploadSparseTextureTile(%d, 0, 0, 1, 15000, 300, 0..%d)", id, lastOfMip1),
                                         CallText("UploadSparseTextureTile(%d, 0, 0, 7, 3, 3, 0..2)", id),
                                         CallText("UploadSparseTextureTile(%d, 1, 0, 0, released)", id) }),
              device.CallsFor("UploadSparseTextureTile", id));
    EXPECT_EQ(1u, Messages().size());
}

TEST_F(SparseTextureTest, ColourTilesAreConvertedIntoTheFormat)
{
    SparseTexturePtr texture = NewSparseTexture();
    const TextureID id = texture->GetTextureID();
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatARGB32, 1, true));
    device.SetSparseTileSize(128, 128);
    // The level is smaller than a tile, so 64 x 64 = 4096 colours fill it: 16384 bytes in rows of
    // 256. The last colour differs from the rest, so the log's last byte shows that the conversion
    // reached the final texel.
    std::vector<ColorRGBA32> colors(64 * 64, ColorRGBA32(10, 20, 30, 40));
    colors.back() = ColorRGBA32(1, 2, 3, 4);
    texture->UploadTileColor32(0, 0, 0, colors.data(), colors.size() - 1);
    EXPECT_EQ(std::vector<std::string>{ "Not enough data passed for sparse texture tile upload" }, Messages());
    // ARGB32 stores alpha first: the first texel starts with 40, the last ends with its blue 3.
    texture->UploadTileColor32(0, 0, 0, colors.data(), colors.size());
    texture->UploadTileColor32(0, 0, 0, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{ CallText("UploadSparseTextureTile(%d, 0, 0, 0, 16384, 256, 40..3)", id),
                                         CallText("UploadSparseTextureTile(%d, 0, 0, 0, released)", id) }),
              device.CallsFor("UploadSparseTextureTile", id));

    // With RGBA32 the colours go through unconverted: the first byte is red 10 and the last is
    // alpha 4.
    SparseTexturePtr plain = NewSparseTexture();
    ASSERT_TRUE(plain->InitTexture(64, 64, kTexFormatRGBA32, 1, true));
    plain->UploadTileColor32(0, 0, 0, colors.data(), colors.size());
    EXPECT_EQ(std::vector<std::string>{ CallText("UploadSparseTextureTile(%d, 0, 0, 0, 16384, 256, 10..4)", plain->GetTextureID()) },
              device.CallsFor("UploadSparseTextureTile", plain->GetTextureID()));

    // The 4096 colours are also too few for a 128 x 128 tile, which needs 16384. The message is
    // still the one about compression, as that check comes before the count.
    SparseTexturePtr compressed = NewSparseTexture();
    ASSERT_TRUE(compressed->InitTexture(256, 256, kTexFormatDXT1, 1, true));
    compressed->UploadTileColor32(0, 0, 0, colors.data(), colors.size());
    EXPECT_EQ("Can't upload color data into a compressed sparse texture", Messages().back());
    EXPECT_TRUE(device.CallsFor("UploadSparseTextureTile", compressed->GetTextureID()).empty());
}

// The saved layout of a sparse texture as another writer stores it.
struct StoredSparse
{
    TolvaStr name = "stored";
    int width = 512, height = 256, mipCount = 3, format = kTexFormatRGBA32, colorSpace = 0;
    TextureSettings settings;

    static const char* GetTypeString() { return "SparseTexture"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Names and order must follow SparseTexture::Transfer, with m_Name first from the base
        // class; the test below compares the bytes written by both.
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        transfer.Transfer(settings, "m_TextureSettings");
    }
};

// Reading restores the description only. The device is not touched and IsInitialized stays false,
// since InitTexture is the one place that creates the texture.
TEST_F(SparseTextureTest, LoadsItsDescriptionWithoutMakingTheDeviceTexture)
{
    StoredSparse stored;
    stored.settings.m_WrapMode = kTexWrapClamp;
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
    SparseTexturePtr texture = NewSparseTexture();
    ByteArrayCacheReader source(bytes);
    // Reads with the same template flags, 0, as the stream was written with. The reader works on
    // bytes, so that array has to stay alive until the transfer is done.
    StreamedBinaryRead<0> reader;
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    texture->VirtualRedirectTransfer(reader);
    EXPECT_EQ("stored", std::string(texture->GetName()));
    EXPECT_EQ(512, texture->GetDataWidth());
    EXPECT_EQ(256, texture->GetDataHeight());
    EXPECT_EQ(3, texture->CountMipmaps());
    EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
    EXPECT_EQ(kTexColorSpaceLinear, texture->GetStoredColorSpace());
    EXPECT_EQ(kTexWrapClamp, texture->GetSettings().m_WrapMode);
    EXPECT_FALSE(texture->IsInitialized());
    EXPECT_TRUE(device.CallsNamed("CreateSparseTexture").empty());

    // It writes the same bytes back.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              [&] {
                  // The lambda turns the written dynamic_array into a std::vector, so that both
                  // sides of EXPECT_EQ have a type gtest can compare and print.
                  dynamic_array<uint8_t> written;
                  WriteObjectToBytes(*texture, written, kNoTransferInstructionFlags);
                  return std::vector<uint8_t>(written.begin(), written.end());
              }());
}
}
