/*
 * Checks volume textures from creation to loading: what InitTexture refuses, how levels are
 * written and read, what reaches the device and which saved data is accepted. Textures come from
 * NewTexture3D, in a smart pointer that destroys them the engine's way. The tests compare log
 * messages and recorded device calls as text, in full or by prefix, so rewording a message breaks
 * them. The load tests write a StoredVolume and read its bytes into a texture, which lets a case
 * upset the layout field by field.
 */
#include "Runtime/Graphics/Textures/Texture3D.h"

#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Lets unique_ptr release an engine object through DestroySingleObject, where its default deleter
// would call delete.
struct DestroyTexture3D
{
    void operator()(Texture3D* texture) const { DestroySingleObject(texture); }
};
typedef std::unique_ptr<Texture3D, DestroyTexture3D> Texture3DPtr;

Texture3DPtr NewTexture3D()
{
    // The same Produce and Reset as for textures made by scripts, but with no wrapper and no
    // AwakeFromLoad. The name set below differs from the one in StoredVolume, so a message about
    // 'stored' shows that the name was loaded.
    Texture3D* texture = static_cast<Texture3D*>(Object::Produce(Texture3D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetName("volume");
    return Texture3DPtr(texture);
}

template<class... Arguments>
std::string Texture3DText(const char* format, Arguments... arguments)
{
    return Format(format, arguments...).c_str();
}

class Texture3DTest : public TextureLogTest {};

struct Texture3DInitCase
{
    int width, height, depth;
    TextureFormat format;
    const char* message;
};

class Texture3DInitTest : public TextureLogTest, public testing::WithParamInterface<Texture3DInitCase> {};

TEST_P(Texture3DInitTest, RefusesSizesAndFormatsItCannotHold)
{
    const Texture3DInitCase& init = GetParam();
    Texture3DPtr texture = NewTexture3D();
    // A valid 2 x 2 x 2 texture comes first: the refused call must leave its depth of 2 and its 8
    // x 4 = 32 bytes as they were.
    ASSERT_TRUE(texture->InitTexture(2, 2, 2, kTexFormatARGB32, false));
    EXPECT_FALSE(texture->InitTexture(init.width, init.height, init.depth, init.format, true));
    EXPECT_EQ(std::vector<std::string>{ init.message }, Messages());
    EXPECT_EQ(2, texture->GetDepth());
    EXPECT_EQ(32u, texture->GetStorageMemorySize());
}

// The rows reach different refusals: 48 is no power of two, and 1024 passes as a side, but 1024
// cubed at 4 bytes a texel is 4 GiB for level 0 alone.
INSTANTIATE_TEST_SUITE_P(Cases, Texture3DInitTest,
                         testing::Values(Texture3DInitCase{ 64, 64, 48, kTexFormatARGB32, "Texture3D has non-power of two size" },
                                         Texture3DInitCase{ 32, 32, 32, kTexFormatDXT1, "Invalid texture format for Texture3D" },
                                         Texture3DInitCase{ 32, 32, 32, kTexFormatRGBAFloat, "Invalid texture format for Texture3D" },
                                         Texture3DInitCase{ 4096, 4, 4, kTexFormatARGB32, "Texture3D has out of range width / height / depth" },
                                         Texture3DInitCase{ 1024, 1024, 1024, kTexFormatARGB32, "Texture3D is too large" }));

TEST_F(Texture3DTest, HoldsEveryLevelOfTheFullChain)
{
    Texture3DPtr texture = NewTexture3D();
    ASSERT_TRUE(texture->InitTexture(32, 32, 32, kTexFormatARGB32, true));
    EXPECT_EQ(6, texture->CountMipmaps());
    // 32768 + 4096 + 512 + 64 + 8 + 1 = 37449 texels at 4 bytes give 149796. Byte 149795, read
    // below, is the last one.
    EXPECT_EQ(149796u, texture->GetStorageMemorySize());
    EXPECT_EQ(kTexDim3D, texture->GetDimension());
    EXPECT_EQ(0xCD, texture->GetImageData()[149795]);
}

TEST_F(Texture3DTest, WritesAndReadsWholeLevelsAndRefusesAShortArray)
{
    Texture3DPtr texture = NewTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 2, 2, kTexFormatRGB24, true));
    ASSERT_EQ(4 * 2 * 2, texture->GetLevelTexelCount(0));
    std::vector<ColorRGBA32> colors(16);
    // Red climbs to 150 and green falls to 240, so each texel differs and a mixed-up order would
    // show. Alpha 99 is there to be lost: RGB24 stores none, and it reads back as 255.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorRGBA32(uint8_t(i * 10), uint8_t(255 - i), 7, 99);
    EXPECT_TRUE(texture->SetPixels32(colors.data(), 16, 0));
    std::vector<ColorRGBA32> read(16);
    ASSERT_TRUE(texture->GetPixels32(read.data(), 0));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(Texture3DText("%d %d %d %d", colors[i].r, colors[i].g, 7, 255), Texture3DText("%d %d %d %d", read[i].r, read[i].g, read[i].b, read[i].a)) << i;

    std::vector<ColorRGBA32> other(16, ColorRGBA32(1, 2, 3, 4));
    EXPECT_FALSE(texture->SetPixels32(other.data(), 15, 0));
    EXPECT_EQ(std::vector<std::string>{ "SetPixels32 called with invalid number of pixels in the array" }, Messages());
    ASSERT_TRUE(texture->GetPixels32(read.data(), 0));
    EXPECT_EQ(colors[15].r, read[15].r);

    // Level 1 is 2 x 1 x 1.
    const ColorRGBAf level[2] = { ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1) };
    EXPECT_TRUE(texture->SetPixels(level, 2, 1));
    ColorRGBAf back[2];
    ASSERT_TRUE(texture->GetPixels(back, 1));
    EXPECT_EQ(1.0f, back[0].r);
    EXPECT_EQ(1.0f, back[1].b);
    // The chain of 4 x 2 x 2 has levels 0 to 2, the last being 1 x 1 x 1, so 3 is the first level
    // outside it.
    EXPECT_FALSE(texture->GetPixels(back, 3));
    EXPECT_EQ("Invalid mip level", Messages().back());
}

TEST_F(Texture3DTest, UploadsWholeWhenTheDeviceTakesVolumes)
{
    // Declared before the texture and so destroyed after it: the recording device is still there
    // when the texture goes.
    UploadKeepingDevice device;
    Texture3DPtr texture = NewTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, kTexFormatARGB32, true));
    // The test switches the capability itself: first off, when Apply must send nothing, then on.
    GetGraphicsCaps().has3DTexture = false;
    texture->Apply(false);
    EXPECT_TRUE(device.CallsFor("UploadTexture3D", texture->GetTextureID()).empty());

    GetGraphicsCaps().has3DTexture = true;
    const TextureID id = texture->GetTextureID();
    texture->Apply(false);
    texture->Apply(true);
    texture->UploadToGfxDevice();
    // The chain has 64 + 8 + 1 texels, so size is 292 bytes. Each upload sends all 3 levels; only
    // the last number changes, 0 for Apply(true) and 2 for the other two calls.
    const int size = 4 * (64 + 8 + 1);
    EXPECT_EQ((std::vector<std::string>{ Texture3DText("UploadTexture3D(%d, %d, 4x4x4, 5, 3, 2)", id, size), Texture3DText("UploadTexture3D(%d, %d, 4x4x4, 5, 3, 0)", id, size),
                                         Texture3DText("UploadTexture3D(%d, %d, 4x4x4, 5, 3, 2)", id, size) }),
              device.CallsFor("UploadTexture3D", id));
    EXPECT_EQ(texture.get(), Texture::FindTextureByID(id));
    ASSERT_FALSE(device.CallsFor("SetTextureParams", id).empty());
    EXPECT_EQ(0u, device.CallsFor("SetTextureParams", id)[0].find(Texture3DText("SetTextureParams(%d, 3,", id)));
    texture->UnloadFromGfxDevice(false);
    EXPECT_FALSE(texture->GetIsUploaded());
    EXPECT_EQ(1u, device.CallsFor("DeleteTexture", id).size());
}

// The bytes a volume gives the device count once however often it uploads, and go when it
// leaves the device: 4 bytes x (64 + 8 + 1) texels of a 4 x 4 x 4 chain.
TEST_F(Texture3DTest, CountsTheBytesItGivesTheDeviceUntilItLeavesIt)
{
    UploadKeepingDevice device;
    GetGraphicsCaps().has3DTexture = true;
    Texture3DPtr texture = NewTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, kTexFormatARGB32, true));
    // Later values are compared with this one, so bytes counted before the test do not matter.
    const int64_t before = GetUploadedTextureBytes();
    texture->Apply(false);
    EXPECT_EQ(before + 4 * (64 + 8 + 1), GetUploadedTextureBytes());
    texture->Apply(true);
    EXPECT_EQ(before + 4 * (64 + 8 + 1), GetUploadedTextureBytes());
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(before, GetUploadedTextureBytes());
}

// The saved layout of a volume as another writer stores it.
struct StoredVolume
{
    TolvaStr name = "stored";
    // The defaults agree with each other: 2 x 2 x 2 texels at 4 bytes are 32, which is both
    // dataSize and the length of pixels. Load cases start from here.
    int width = 2, height = 2, depth = 2, format = kTexFormatARGB32, mipCount = 1;
    uint32_t dataSize = 32;
    TextureSettings settings;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(32, 9);

    static const char* GetTypeString() { return "Texture3D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(settings, "m_TextureSettings");
        // The length written is that of pixels and not dataSize, so a case can make the two
        // disagree.
        uint32_t count = uint32_t(pixels.size());
        transfer.TransferTypeless(&count, "image data");
        transfer.TransferTypelessData(count, pixels.data());
    }
};

void ReadInto(Texture3D& texture, const dynamic_array<uint8_t>& bytes)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<0> reader;
    reader.SetMemoryLabel(kMemTexture);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    texture.VirtualRedirectTransfer(reader);
}

struct LoadCase
{
    const char* name;
    void (*change)(StoredVolume&);
    bool loads;
};

class Texture3DLoadTest : public TextureLogTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(Texture3DLoadTest, TakesOnlyDataThatMatchesItsSizes)
{
    StoredVolume stored;
    GetParam().change(stored);
    Texture3DPtr texture = NewTexture3D();
    ReadInto(*texture, WriteStreamed<0>(stored));
    if (GetParam().loads)
    {
        ASSERT_NE(nullptr, texture->GetImageData());
        EXPECT_EQ(stored.dataSize, texture->GetStorageMemorySize());
        // The last byte holds the fill value 9 only if the data was taken to its end.
        EXPECT_EQ(9, texture->GetImageData()[stored.dataSize - 1]);
        EXPECT_TRUE(Messages().empty());
    }
    else
    {
        EXPECT_EQ(nullptr, texture->GetImageData());
        EXPECT_EQ(0u, texture->GetStorageMemorySize());
        // An empty volume is no error: it stays without data and logs nothing, while the other
        // refused cases log exactly one message.
        if (stored.width == 0)
        {
            EXPECT_TRUE(Messages().empty());
            return;
        }
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ(0u, Messages()[0].find("Texture3D 'stored' has invalid image data"));
    }
}

// With two mips, level 1 adds one texel: 32 + 4 = 36 bytes. Width 4 would need 64 bytes where 32
// are stored. The next two rows set declared size and stored length apart, 64 against 32 and 32
// against 40. A 2 x 2 x 2 volume has two levels at most, so three are refused.
INSTANTIATE_TEST_SUITE_P(Layouts, Texture3DLoadTest,
                         testing::Values(LoadCase{ "exact", [](StoredVolume&) {}, true },
                                         LoadCase{ "mips", [](StoredVolume& s) { s.mipCount = 2; s.dataSize = 36; s.pixels.resize(36, 9); }, true },
                                         LoadCase{ "saved before it had pixels",
                                                   [](StoredVolume& s) { s.width = s.height = s.depth = 0; s.dataSize = 0; s.pixels.clear(); }, false },
                                         LoadCase{ "wider than its bytes", [](StoredVolume& s) { s.width = 4; }, false },
                                         LoadCase{ "size beyond the bytes", [](StoredVolume& s) { s.dataSize = 64; }, false },
                                         LoadCase{ "bytes beyond the size", [](StoredVolume& s) { s.pixels.resize(40, 9); }, false },
                                         LoadCase{ "compressed", [](StoredVolume& s) { s.format = kTexFormatDXT1; }, false },
                                         LoadCase{ "too many mips", [](StoredVolume& s) { s.mipCount = 3; }, false }),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "too many mips" becomes "too_many_mips".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
}
