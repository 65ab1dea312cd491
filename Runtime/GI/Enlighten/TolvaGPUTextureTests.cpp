/*
 * Checks the kit-facing GI texture objects and the engine textures made for GI output. The first
 * tests build updaters and textures directly and watch the fixture allocator's live count, which
 * has to come back to 0 once they are released. The later ones create a GI cube map and a GI 2D
 * texture and look at their names, sizes, zeroed pixels and upload.
 */
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"

#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/TestFixtures/CountingKitAllocator.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Graphics/Textures/Cubemap.h"

#include <gtest/gtest.h>

namespace
{
class TolvaGPUTextureTest : public TextureLogTest
{
protected:
    CountingKitAllocator m_Allocator;
};
}

TEST_F(TolvaGPUTextureTest, TheUpdaterPointsTheKitAtTheAtlasRectangle)
{
    uint8_t atlas[8 * 8 * 4] = {};
    // The atlas is 8 texels wide at 4 bytes each, so a row is 32 bytes; texel (2, 3) starts at 8 +
    // 96 = byte 104.
    uint8_t* start = atlas + 4 * 2 + 32 * 3;
    TolvaGPUTextureUpdater* updater = CreateTolvaGPUTextureUpdater(0x1234, 32, start, 4, 2, 1, 5, 3);
    ASSERT_NE(nullptr, updater);
    EXPECT_EQ(start, updater->GetTexelAddress(0));
    EXPECT_EQ(32, updater->GetRowPitch());
    EXPECT_EQ(4, updater->GetOutputWidth());
    EXPECT_EQ(2, updater->GetOutputHeight());
    EXPECT_EQ(1, updater->GetColorSpace());
    EXPECT_EQ(3, updater->GetOutputIndex());
    EXPECT_FALSE(updater->IsHalfPrecision());
    EXPECT_TRUE(updater->IsWritable());
    EXPECT_TRUE(updater->IsOwnedBy(0x1234));
    EXPECT_FALSE(updater->IsOwnedBy(0x1235));
    EXPECT_FALSE(updater->IsOwnedBy(0));
    // Release frees the object, so it comes after the last use of the updater.
    updater->Release();
    EXPECT_EQ(0, m_Allocator.live) << "the kit may release an updater alone";
}

TEST_F(TolvaGPUTextureTest, ReleasingATextureReleasesItsUpdater)
{
    // A null texel address is fine here, because the updater only stores it.
    TolvaGPUTexture* texture = CreateTolvaGPUTexture(CreateTolvaGPUTextureUpdater(1, 4, nullptr, 1, 1, 0, 5, 0));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(2, m_Allocator.live);
    EXPECT_NE(nullptr, texture->GetUpdater());
    texture->Release();
    EXPECT_EQ(0, m_Allocator.live);
    EXPECT_EQ(nullptr, CreateTolvaGPUTexture(nullptr));
    EXPECT_EQ(0, m_Allocator.live) << "nothing allocated for a null updater";
}

TEST_F(TolvaGPUTextureTest, TheAllocatorMakesNoTexturesOfItsOwn)
{
    TolvaGPUTextureAllocator allocator;
    // The calls go through the interface, the way the kit makes them, so a method that stopped
    // overriding its base would show up.
    Enlighten::IGpuTextureAllocator& kit = allocator;
    EXPECT_EQ(nullptr, kit.CreateCubeMapTexture(8, 4));
    EXPECT_EQ(nullptr, kit.CreateTexture(8, 8, 4));
    EXPECT_EQ(nullptr, kit.CreateVolumeTexture(8, 8, 8));
    EXPECT_EQ(nullptr, kit.CreateTextureArray(8, 8, 2, 4));
    EXPECT_EQ(0, m_Allocator.live);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TolvaGPUTextureTest, AGICubemapHasSixZeroedFacesWithMipsAndTrilinearFiltering)
{
    UploadKeepingDevice device;
    Cubemap* cubemap = CreateGICubemap(8, kTexFormatRGBA32, 2, 1);
    ASSERT_NE(nullptr, cubemap);
    EXPECT_STREQ("Tolva GI cubemap", cubemap->GetName());
    EXPECT_EQ(61, cubemap->GetHideFlags());
    EXPECT_EQ(6, cubemap->GetImageCount());
    EXPECT_EQ(4, cubemap->CountMipmaps()) << "8, 4, 2, 1";
    EXPECT_EQ(2, cubemap->GetSettings().m_FilterMode);
    EXPECT_EQ(kTexUsageLightmapRGBM, cubemap->GetUsageMode());
    // one face with its chain: (64 + 16 + 4 + 1) texels of 4 bytes
    ASSERT_EQ(uint32_t(85 * 4), cubemap->GetRawImageDataSize());
    // The raw size covers one face with its mips, so the loops visit 340 bytes on each of the 6
    // faces, 2040 in all.
    for (int face = 0; face < 6; ++face)
        for (uint32_t i = 0; i < cubemap->GetRawImageDataSize(); ++i)
            ASSERT_EQ(0, cubemap->GetImageData(face)[i]) << "face " << face;
    EXPECT_TRUE(cubemap->GetIsUploaded());
    DestroySingleObject(cubemap);
}

TEST_F(TolvaGPUTextureTest, AGITextureIsNamedZeroedAndUploaded)
{
    UploadKeepingDevice device;
    Texture2D* texture = CreateGITexture2D(16, 8, kTexFormatRGBA32, 2, kGISystemTextureRGBMName);
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("Tolva GI SystemTex RGBM", texture->GetName());
    EXPECT_EQ(61, texture->GetHideFlags());
    EXPECT_EQ(1, texture->CountMipmaps());
    EXPECT_EQ(16 * 8 * 4u, texture->GetRawImageDataSize());
    // The entry is asserted to exist first, since indexing a missing key on the next line would
    // quietly add an empty one.
    ASSERT_EQ(1u, device.uploaded.count(texture->GetTextureID()));
    EXPECT_EQ(std::vector<uint8_t>(16 * 8 * 4, 0), device.uploaded[texture->GetTextureID()]);
    DestroySingleObject(texture);
    // The refused size gives null, so there is nothing to destroy.
    EXPECT_EQ(nullptr, CreateGITexture2D(20000, 8, kTexFormatRGBA32, 0, kGISystemTextureDirectionalityName)) << "a side above the limit";
}
