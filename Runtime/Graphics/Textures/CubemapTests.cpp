#include "Runtime/Graphics/Textures/Cubemap.h"

#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct DestroyCubemap
{
    void operator()(Cubemap* cube) const { DestroySingleObject(cube); }
};
typedef std::unique_ptr<Cubemap, DestroyCubemap> CubemapPtr;

CubemapPtr NewCubemap(const char* name = "cube")
{
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    cube->Reset();
    cube->SetName(name);
    return CubemapPtr(cube);
}

// An RGBA32 cube of side size whose every level of face f is filled with one colour of its own.
CubemapPtr FilledCube(int size, bool mipmapped)
{
    CubemapPtr cube = NewCubemap();
    EXPECT_TRUE(cube->InitTexture(size, size, kTexFormatRGBA32, mipmapped ? Texture2D::kMipmapFlag : 0));
    cube->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceLinear);
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < cube->CountMipmaps(); ++level)
        {
            ImageReference image;
            EXPECT_TRUE(cube->GetWriteImageReference(&image, face, level));
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    image.SetPixel(x, y, ColorRGBA32(uint8_t(face * 40), uint8_t(250 - face * 40), 128, 255));
        }
    return cube;
}

ColorRGBA32 Texel(const Cubemap& cube, int face, int level, int x, int y)
{
    ImageReference image;
    EXPECT_TRUE(cube.GetImageReferenceInternal(&image, face, level));
    return image.GetPixel(x, y);
}

template<class... Arguments>
std::string Text(const char* format, Arguments... arguments)
{
    return Format(format, arguments...).c_str();
}

std::string Text(const ColorRGBA32& c)
{
    return Text("(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
}

class CubemapTest : public TextureLogTest {};

struct InitCase
{
    int width;
    int height;
    const char* message;
};

class CubemapInitTest : public TextureLogTest, public testing::WithParamInterface<InitCase> {};

TEST_P(CubemapInitTest, TakesOnlySquarePowerOfTwoFaces)
{
    const InitCase& init = GetParam();
    CubemapPtr cube = NewCubemap();
    const bool made = cube->InitTexture(init.width, init.height, kTexFormatRGBA32, Texture2D::kMipmapFlag, 1);
    if (init.message == nullptr)
    {
        ASSERT_TRUE(made);
        EXPECT_EQ(6, cube->GetImageCount());
        EXPECT_EQ(kTexDimCube, cube->GetDimension());
        EXPECT_TRUE(Messages().empty());
    }
    else
    {
        EXPECT_FALSE(made);
        EXPECT_EQ(std::vector<std::string>{ init.message }, Messages());
        EXPECT_EQ(0, cube->GetImageCount());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CubemapInitTest,
                         testing::Values(InitCase{ 64, 32, "Cubemap faces must be square" },
                                         InitCase{ 48, 48, "Texture has non-power of two size" },
                                         InitCase{ 16, 16, nullptr }));

// A cube counts the bytes of its six faces on the device once however often it uploads, and
// they go when it leaves the device: 6 x 4 bytes x (16 + 4 + 1) texels of a mipmapped 4 x 4 cube.
TEST_F(CubemapTest, CountsTheBytesItGivesTheDeviceUntilItLeavesIt)
{
    UploadKeepingDevice device;
    CubemapPtr cube = FilledCube(4, true);
    const int64_t before = GetUploadedTextureBytes();
    cube->Apply(false, false);
    EXPECT_EQ(before + 6 * 4 * (16 + 4 + 1), GetUploadedTextureBytes());
    cube->Apply(false, false);
    EXPECT_EQ(before + 6 * 4 * (16 + 4 + 1), GetUploadedTextureBytes());
    cube->UnloadFromGfxDevice(true);
    EXPECT_EQ(before, GetUploadedTextureBytes());
}

TEST_F(CubemapTest, SmoothEdgesBlendsEveryLevelUpToHalfItsSize)
{
    CubemapPtr cube = FilledCube(16, true);
    CubemapPtr untouched = FilledCube(16, true);
    cube->SmoothEdges(3);

    // Level 0: the left column of +X and the two texels inward change, the third does not.
    for (int x = 0; x < 3; ++x)
        EXPECT_NE(Text(Texel(*untouched, 0, 0, x, 8)), Text(Texel(*cube, 0, 0, x, 8))) << x;
    EXPECT_EQ(Text(Texel(*untouched, 0, 0, 3, 8)), Text(Texel(*cube, 0, 0, 3, 8)));
    EXPECT_EQ(Text(Texel(*untouched, 0, 0, 8, 8)), Text(Texel(*cube, 0, 0, 8, 8)));
    // The three texels at a cube corner (+X top-left, +Y bottom-right, +Z top-right) are equal.
    EXPECT_EQ(Text(Texel(*cube, 0, 0, 0, 0)), Text(Texel(*cube, 2, 0, 15, 15)));
    EXPECT_EQ(Text(Texel(*cube, 0, 0, 0, 0)), Text(Texel(*cube, 4, 0, 15, 0)));
    // Level 2 (4 texels): the width is held to 2, so only the edge column and one more change.
    EXPECT_NE(Text(Texel(*untouched, 0, 2, 1, 1)), Text(Texel(*cube, 0, 2, 1, 2)));
    // Level 3 (2 texels): corners only; level 4 (1 texel): the six faces' average.
    EXPECT_EQ(Text(Texel(*cube, 1, 3, 0, 1)), Text(Texel(*cube, 3, 3, 0, 1)));
    const int averageRed = (0 + 40 + 80 + 120 + 160 + 200) / 6;
    for (int face = 0; face < 6; ++face)
        EXPECT_NEAR(averageRed, Texel(*cube, face, 4, 0, 0).r, 1) << face;
}

TEST_F(CubemapTest, SmoothEdgesLeavesACubeWithoutMipsAsItWas)
{
    CubemapPtr cube = FilledCube(8, false);
    const std::vector<uint8_t> before(cube->GetImageData(0), cube->GetImageData(0) + cube->GetStorageMemorySize());
    cube->SmoothEdges(2);
    EXPECT_EQ(before, std::vector<uint8_t>(cube->GetImageData(0), cube->GetImageData(0) + cube->GetStorageMemorySize()));
}

TEST_F(CubemapTest, SmoothEdgesSaysItCannotDrawIntoACompressedCube)
{
    CubemapPtr cube = NewCubemap();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatDXT1, Texture2D::kMipmapFlag));
    cube->SmoothEdges(1);
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(size_t(cube->CountMipmaps()), messages.size());
    EXPECT_EQ("Can't draw into cubemap", messages[0]);
}

TEST_F(CubemapTest, UploadsOneClampedCubeEvenWhenItsSettingsRepeat)
{
    UploadKeepingDevice device;
    CubemapPtr cube = FilledCube(16, true);
    cube->GetSettings().m_WrapMode = kTexWrapRepeat;
    cube->UploadTexture(false);
    const int faceSize = 4 * (256 + 64 + 16 + 4 + 1);
    const TextureID id = cube->GetTextureID();
    EXPECT_EQ(std::vector<std::string>{ Text("UploadTextureCube(%d, %d, %d, 16, 4, 5, 2, %d)", id, 6 * faceSize, faceSize,
                                               int(cube->GetActiveTextureColorSpace())) },
              device.CallsFor("UploadTextureCube", id));
    const std::vector<std::string> params = device.CallsFor("SetTextureParams", id);
    ASSERT_EQ(1u, params.size());
    EXPECT_EQ(0u, params[0].find(Text("SetTextureParams(%d, 4, %d, 1,", id, cube->GetSettings().m_FilterMode)));
    EXPECT_EQ(kTexWrapClamp, cube->GetSettings().m_WrapMode);
    EXPECT_TRUE(cube->GetIsUploaded());
    EXPECT_EQ(cube.get(), Texture::FindTextureByID(id));

    cube->UploadTexture(false);
    EXPECT_EQ(Text("UploadTextureCube(%d, %d, %d, 16, 4, 5, 0, %d)", id, 6 * faceSize, faceSize, int(cube->GetActiveTextureColorSpace())),
              device.CallsFor("UploadTextureCube", id).back());
}

TEST_F(CubemapTest, RefusesToUploadABlockWithoutSixFaces)
{
    UploadKeepingDevice device;
    Texture2DPtr flat = NewTexture2D();
    ASSERT_TRUE(flat->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    CubemapPtr cube = NewCubemap();
    cube->ShareTextureData(*flat);
    cube->UploadTexture(false);
    EXPECT_EQ(std::vector<std::string>{ "GetGLWidth() != GetGLHeight() || GetImageCount() != 6" }, Messages());
    EXPECT_TRUE(device.CallsFor("UploadTextureCube", cube->GetTextureID()).empty());
    EXPECT_FALSE(cube->GetIsUploaded());
}

TEST_F(CubemapTest, SixFacesThatAreNotSquareAreReportedAndStillUploaded)
{
    UploadKeepingDevice device;
    Texture2DPtr flat = NewTexture2D();
    ASSERT_TRUE(flat->InitTexture(16, 8, kTexFormatRGBA32, 0, 6));
    CubemapPtr cube = NewCubemap();
    cube->ShareTextureData(*flat);
    cube->UploadTexture(false);
    EXPECT_EQ(std::vector<std::string>{ "GetGLWidth() != GetGLHeight() || GetImageCount() != 6" }, Messages());
    const int faceSize = 16 * 8 * 4;
    const TextureID id = cube->GetTextureID();
    EXPECT_EQ(std::vector<std::string>{ Text("UploadTextureCube(%d, %d, %d, 16, 4, 1, 2, %d)", id, 6 * faceSize, faceSize,
                                               int(cube->GetActiveTextureColorSpace())) },
              device.CallsFor("UploadTextureCube", id));
    EXPECT_TRUE(cube->GetIsUploaded());
}

TEST_F(CubemapTest, AFailedDecrunchGivesBackTheDevicesReference)
{
    UploadKeepingDevice device;
    CubemapPtr cube = NewCubemap();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatDXT1Crunched, 0));
    cube->UploadTexture(false);
    // Only the cube holds its block again.
    ASSERT_NE(nullptr, cube->GetSharedData());
    EXPECT_EQ(1, cube->GetSharedData()->refCount.load());
    EXPECT_FALSE(cube->GetIsUploaded());
    EXPECT_TRUE(device.CallsFor("UploadTextureCube", cube->GetTextureID()).empty());
    const std::vector<std::string> messages = Messages();
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), "Decrunching failed."));
}

TEST_F(CubemapTest, RebuildsTheMipsOfEveryFace)
{
    CubemapPtr cube = FilledCube(4, true);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference top;
        ASSERT_TRUE(cube->GetWriteImageReference(&top, face, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                top.SetPixel(x, y, ColorRGBA32(uint8_t(face * 10), 200, 0, 255));
    }
    cube->RebuildMipMap();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Text(ColorRGBA32(uint8_t(face * 10), 200, 0, 255)), Text(Texel(*cube, face, 2, 0, 0))) << face;
}

TEST_F(CubemapTest, SavesItsSourceTexturesAfterThe2DLayout)
{
    CubemapPtr cube = FilledCube(4, false);
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    cube->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1)
            names.push_back(tree.GetString(tree.GetNode(i).m_Name));
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ("m_StreamData", names[names.size() - 2]);
    EXPECT_EQ("m_SourceTextures", names.back());
    EXPECT_EQ(std::string("Cubemap"), tree.GetString(tree.GetNode(0).m_Type));
    EXPECT_EQ(6u, cube->GetSourceTextures().size());
}
}
