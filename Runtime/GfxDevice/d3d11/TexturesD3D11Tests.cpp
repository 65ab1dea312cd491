/*
 * Runs texture uploads, sampler creation and texture binding against a software Direct3D 11
 * runtime and compares what the runtime holds with hand-worked expectations. A test makes its
 * device, uploads under a small identifier, then reads the native texture's description and bytes
 * back through the fixture's helpers. The runtime's record of calls shows which route an upload
 * took, and its count of refused calls shows whether the runtime accepted it. Around each test the
 * fixture compares the total of externally reported memory, so a texture that outlives its device
 * in that total fails the test.
 */
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class TexturesD3D11Test : public D3D11DeviceTest
{
protected:
    // The total is taken after the base fixture is up but before a test makes its device, so the
    // difference from m_External is what the device and its textures reported.
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        m_External = GetExternalAllocationTotal();
    }
    void TearDown() override
    {
        // The device has to go before the comparison, because textures still alive would rightly
        // be in the total.
        DestroyDevice();
        EXPECT_EQ(m_External, GetExternalAllocationTotal()) << "texture memory stays reported";
        D3D11DeviceTest::TearDown();
    }
    // Gives null for an identifier without a texture, so tests can assert on it. Desc and Texels
    // use the result unchecked, which is why a test asserts Native(id) before it calls them.
    ID3D11Texture2D* Native(TextureID id)
    {
        const D3D11Texture* texture = m_Device->GetTextures().GetTexture(id);
        return texture != nullptr ? static_cast<ID3D11Texture2D*>(texture->resource) : nullptr;
    }
    D3D11_TEXTURE2D_DESC Desc(TextureID id)
    {
        D3D11_TEXTURE2D_DESC desc = {};
        Native(id)->GetDesc(&desc);
        return desc;
    }
    // Returns a reference into the runtime's storage, not a copy. The subresource index is level +
    // face * level count, so for a single-level cube map it is simply the face.
    const std::vector<uint8_t>& Texels(TextureID id, UINT subresource = 0) { return *GetSoftwareTextureBytes(Native(id), subresource); }

    size_t m_External = 0;
};

TEST_F(TexturesD3D11Test, UploadFormatsFollowTheTableAndTheFeatureLevel)
{
    // The level counts upward from 0 for feature level 9.1, and 2 is still below 10.0. Formats 1
    // and 9 appear at two levels each to show both the native format and the RGBA8 fallback.
    struct Case { int format; int level; DXGI_FORMAT linear; DXGI_FORMAT sRGB; };
    const Case cases[] = {
        {4, 5, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB},
        {1, 5, DXGI_FORMAT_A8_UNORM, DXGI_FORMAT_A8_UNORM},
        {1, 2, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},        // no 8-bit alpha below 10.0
        {9, 1, DXGI_FORMAT_R16_UNORM, DXGI_FORMAT_R16_UNORM},
        {9, 0, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},        // nor 16-bit single channel on 9.1
        {10, 5, DXGI_FORMAT_BC1_UNORM, DXGI_FORMAT_BC1_UNORM_SRGB},
        {14, 0, DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM},
        {17, 5, DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_UNKNOWN},
        {13, 5, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_UNKNOWN},
        {22, 5, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        const D3D11UploadFormat row = GetUploadFormat(c.format, c.level);
        EXPECT_EQ(c.linear, row.linear) << c.format << " at " << c.level;
        EXPECT_EQ(c.sRGB, row.sRGB) << c.format << " at " << c.level;
    }
    // Formats 13 and 22 are unknown in both columns and account for the two lines. Format 17 lacks
    // only an sRGB variant, which must not be reported as an invalid argument.
    EXPECT_EQ(2u, ConsoleLinesContaining("Invalid argument passed to GetUploadFormat. Returning unknown"));
}

// Texels arrive in the engine's byte orders and are stored in the texture's: RGB24 gains an
// opaque alpha, ARGB32 moves alpha last, BGRA32 stays BGRA in a BGRA texture.
TEST_F(TexturesD3D11Test, LevelsAreConvertedThroughStaging)
{
    ASSERT_NE(nullptr, MakeDevice());
    struct Case { int format; std::vector<uint8_t> texel; DXGI_FORMAT stored; std::vector<uint8_t> expected; };
    // The RGB565 row is little-endian: bytes 00 F8 form 0xF800, whose top five bits are all set,
    // so red is 31 of 31 and widens to 255 while green and blue stay 0.
    const Case cases[] = {
        {3, {10, 20, 30}, DXGI_FORMAT_R8G8B8A8_UNORM, {10, 20, 30, 255}},
        {5, {40, 10, 20, 30}, DXGI_FORMAT_R8G8B8A8_UNORM, {10, 20, 30, 40}},
        {14, {30, 20, 10, 40}, DXGI_FORMAT_B8G8R8A8_UNORM, {30, 20, 10, 40}},
        {7, {0x00, 0xF8}, DXGI_FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}},       // RGB565 pure red
    };
    TextureID id = 1;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data;
        // The 2 x 2 level is filled with four equal texels, so the expected bytes depend on the
        // conversion of a single texel and not on the order of rows.
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), c.texel.begin(), c.texel.end());
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), static_cast<int>(data.size()), 2, 2, c.format, 1, 0, 0, 0);
        ASSERT_NE(nullptr, Native(id)) << c.format;
        EXPECT_EQ(c.stored, Desc(id).Format);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 4; ++i)
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(expected, Texels(id)) << c.format;
        // The debug name carries the identifier and the size, so the first case is named
        // Texture2D-1-2x2.
        EXPECT_EQ(std::string(Format("Texture2D-%d-2x2", id).c_str()), GetSoftwareDebugName(Native(id)));
        // A fresh identifier for each case makes each upload create its own texture instead of
        // meeting the one before.
        ++id;
    }
}

// Direct3D 11 wants the top level of a block-compressed texture to have sides that are multiples
// of 4. A 2 x 2 staging texture is therefore not possible, but level 1 of a 4 x 4 one has just
// that size (4 >> 1 = 2).
TEST_F(TexturesD3D11Test, SmallDXTLevelsGoThroughTheLastLevelOfALargerStagingTexture)
{
    ASSERT_NE(nullptr, MakeDevice());
    // Eight bytes are one whole BC1 block. A 2 x 2 level still takes a full block, so the upload
    // size is 8 and not a fraction of it.
    const uint8_t block[8] = {0xE0, 0x07, 0x1F, 0x00, 0x55, 0xAA, 0x55, 0xAA};
    m_Device->UploadTexture2D(1, kTexDim2D, block, 8, 2, 2, 10, 1, 0, 0, 0);
    ASSERT_NE(nullptr, Native(1));
    EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, Desc(1).Format);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 8), Texels(1));
    EXPECT_EQ(0, Record().refusedCalls);
    // The one staging texture: 4 x 4 with two levels, the block in its second.
    ASSERT_EQ(1u, m_Device->GetTextures().GetStagingTextureCount());
    ID3D11Texture2D* staging = m_Device->GetTextures().FindStagingTexture(4, 4, DXGI_FORMAT_BC1_UNORM, 2);
    ASSERT_NE(nullptr, staging);
    // The number in the name is the numeric value of the format: DXGI_FORMAT_BC1_UNORM is 71.
    EXPECT_EQ("Staging-Texture2D-4x4-fmt71", GetSoftwareDebugName(staging));
    EXPECT_EQ(std::vector<uint8_t>(block, block + 8), *GetSoftwareTextureBytes(staging, 1));
    // Staging textures have to be mapped with plain write access; the discarding kind of map is
    // for dynamic resources only.
    EXPECT_EQ(D3D11_MAP_WRITE, Record().lastMapType);
}

// Levels whose bytes are already the texture's (8-bit RGBA, half floats, DXT blocks of whole
// 4 x 4 levels) are written into the texture as they are; the rest are converted in staging.
TEST_F(TexturesD3D11Test, LevelsInTheTexturesOwnLayoutSkipStaging)
{
    ASSERT_NE(nullptr, MakeDevice());
    // levelBytes holds the size of each level in upload order, and staging is how many new staging
    // textures the upload may create. The 6 x 6 DXT1 row rounds up to 2 x 2 blocks, (6 + 3) / 4 =
    // 2 each way, hence 4 * 8 = 32 bytes.
    struct Case { int format; int width, height, mips; std::vector<int> levelBytes; size_t staging; };
    const Case cases[] = {
        {4, 4, 4, 2, {4 * 4 * 4, 2 * 2 * 4}, 0},
        {4, 3, 5, 1, {3 * 5 * 4}, 0},
        {17, 2, 2, 1, {2 * 2 * 8}, 0},
        {10, 8, 8, 1, {4 * 8}, 0},          // four DXT1 blocks
        {10, 6, 6, 1, {4 * 8}, 0},          // edge blocks cut by the level
        {3, 2, 2, 1, {2 * 2 * 3}, 1},       // RGB24 gains its alpha in staging
    };
    TextureID id = 1;
    for (const Case& c : cases)
    {
        // Staging textures stay with the device between uploads, so each case counts only those
        // added since this point.
        const size_t stagingBefore = m_Device->GetTextures().GetStagingTextureCount();
        std::vector<uint8_t> data;
        // Each byte is derived from its own position: 5, 18, 31 and so on, repeating only after
        // 256 bytes. In the first case level 0 begins with 5 and level 1, at offset 64, with 69,
        // so a level read from the wrong offset would show.
        for (int bytes : c.levelBytes)
            for (int i = 0; i < bytes; ++i)
                data.push_back(static_cast<uint8_t>(data.size() * 13 + 5));
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), static_cast<int>(data.size()), c.width, c.height, c.format, c.mips, 0, 0, 0);
        ASSERT_NE(nullptr, Native(id)) << c.format;
        EXPECT_EQ(c.staging, m_Device->GetTextures().GetStagingTextureCount() - stagingBefore) << c.format;
        // Only levels written unconverted can be compared with the input. The RGB24 row is stored
        // with four bytes a texel, so its source bytes would not match.
        if (c.staging == 0)
        {
            // Walks the packed levels: in the first case level 0 is bytes 0 to 63 and level 1 is
            // bytes 64 to 79.
            size_t at = 0;
            for (size_t level = 0; level < c.levelBytes.size(); ++level)
            {
                const std::vector<uint8_t> expected(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + c.levelBytes[level]));
                EXPECT_EQ(expected, Texels(id, static_cast<UINT>(level))) << c.format << " level " << level;
                at += static_cast<size_t>(c.levelBytes[level]);
            }
        }
        ++id;
    }
    EXPECT_EQ(0, Record().refusedCalls);
    EXPECT_EQ(1, Record().CallCount("CopySubresourceRegion")) << "only the converted level was copied from staging";
}

TEST_F(TexturesD3D11Test, CubeMapsAboveTheLimitDropTheirTopLevelsOrFail)
{
    ASSERT_NE(nullptr, MakeDevice());
    GetGraphicsCaps().maxCubeMapSize = 2048;
    // The only level is 4096 wide and there is no smaller one to fall back to, so the upload must
    // fail with one error and leave no texture under the identifier.
    m_Device->UploadTextureCube(1, nullptr, 0, 0, 4096, 4, 1, 0, 0);
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(1));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Failed to create cubemap because it is too large for the GPU.\n\tMax cubemap size supported by "
                                                  "hardware: 2048\n\tCubemap size: 4096\n"));

    // 16 with a limit of 8 and two levels: the 8 x 8 level of each face is the texture's top.
    GetGraphicsCaps().maxCubeMapSize = 8;
    // A face is stored with its levels one after another, 1024 bytes for 16 x 16 and 256 for 8 x
    // 8. The 1280 bytes are also the distance from one face to the next.
    const int faceBytes = 16 * 16 * 4 + 8 * 8 * 4;
    std::vector<uint8_t> faces(static_cast<size_t>(faceBytes) * 6);
    // Only the 8 x 8 levels are filled, with 10 to 15 by face, while the 16 x 16 levels stay 0.
    // Bytes taken from the dropped level or from another face would therefore be noticed.
    for (int face = 0; face < 6; ++face)
        std::memset(&faces[static_cast<size_t>(face) * faceBytes + 16 * 16 * 4], 10 + face, 8 * 8 * 4);
    m_Device->UploadTextureCube(2, faces.data(), static_cast<int>(faces.size()), faceBytes, 16, 4, 2, 0, 0);
    ASSERT_NE(nullptr, Native(2));
    const D3D11_TEXTURE2D_DESC desc = Desc(2);
    EXPECT_EQ(8u, desc.Width);
    // Two levels went in and the top one was dropped, which leaves one.
    EXPECT_EQ(1u, desc.MipLevels);
    EXPECT_EQ(6u, desc.ArraySize);
    EXPECT_EQ(UINT(D3D11_RESOURCE_MISC_TEXTURECUBE), desc.MiscFlags);
    for (UINT face = 0; face < 6; ++face)
        EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, static_cast<uint8_t>(10 + face)), Texels(2, face)) << face;
}

TEST_F(TexturesD3D11Test, AnotherShapeUnderTheSameIdentifierMakesANewTexture)
{
    ASSERT_NE(nullptr, MakeDevice());
    const std::vector<uint8_t> small(4 * 4 * 4, 1), large(8 * 8 * 4, 2);
    m_Device->UploadTexture2D(1, kTexDim2D, small.data(), static_cast<int>(small.size()), 4, 4, 4, 1, 0, 0, 0);
    // Measured against the fixture's starting total: 4 * 4 texels of 4 bytes make 64.
    const size_t smallReport = GetExternalAllocationTotal() - m_External;
    EXPECT_EQ(64u, smallReport);
    m_Device->UploadTexture2D(1, kTexDim2D, large.data(), static_cast<int>(large.size()), 8, 8, 4, 1, 0, 0, 0);
    ASSERT_NE(nullptr, Native(1));
    EXPECT_EQ(8u, Desc(1).Width);
    EXPECT_EQ(large, Texels(1));
    // Were the 4 x 4 texture still reported, this would be 256 + 64 = 320, so the value also
    // proves that the replaced texture left the total.
    EXPECT_EQ(256u, GetExternalAllocationTotal() - m_External);
    EXPECT_EQ(0, Record().refusedCalls);
    // The same shape again keeps the texture.
    ID3D11Texture2D* kept = Native(1);
    m_Device->UploadTexture2D(1, kTexDim2D, large.data(), static_cast<int>(large.size()), 8, 8, 4, 1, 0, 0, 0);
    EXPECT_EQ(kept, Native(1));
}

TEST_F(TexturesD3D11Test, DataShorterThanItsLevelsIsRefused)
{
    ASSERT_NE(nullptr, MakeDevice());
    const std::vector<uint8_t> data(4 * 4 * 4);
    // Two levels need 64 + 16 = 80 bytes and only 64 are given. The upload must be refused as a
    // whole, without a texture holding just the first level.
    m_Device->UploadTexture2D(1, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, 4, 2, 0, 0, 0);
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(1));
    EXPECT_EQ(1u, Errors().size());
    // The data is long enough for one 4 x 4 level here, so the dimension is the only reason left
    // to refuse.
    m_Device->UploadTexture2D(2, kTexDim3D, data.data(), static_cast<int>(data.size()), 4, 4, 4, 1, 0, 0, 0);
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(2));
    ASSERT_EQ(2u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[1].find("Incorrect texture dimension!"));
}

TEST_F(TexturesD3D11Test, SamplerComparisonAndFilterFollowTheFeatureLevel)
{
    struct Case { const char* level; D3D11SamplerKey key; D3D11_FILTER filter; D3D11_COMPARISON_FUNC comparison; };
    // The shadow-map flag selects a comparison filter unless kSamplerNoComparison is set with it.
    // The last two rows share one key and differ only in level: 9.1 falls back to trilinear
    // filtering where 9.3 gets the anisotropic filter. The comparison function is LESS_EQUAL in
    // the 9.x rows and LESS in the 11.0 ones.
    const Case cases[] = {
        {"-force-feature-level-9-3", {0, 1, 1, 0, kSamplerShadowMap}, D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT, D3D11_COMPARISON_LESS_EQUAL},
        {"-force-feature-level-11-0", {0, 0, 1, 0, kSamplerShadowMap}, D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT, D3D11_COMPARISON_LESS},
        {"-force-feature-level-11-0", {0, 1, 1, 0, kSamplerShadowMap | kSamplerNoComparison}, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT, D3D11_COMPARISON_LESS},
        {"-force-feature-level-9-1", {0, 2, 0, 16, 0}, D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_COMPARISON_LESS_EQUAL},
        {"-force-feature-level-9-3", {0, 2, 0, 16, 0}, D3D11_FILTER_ANISOTROPIC, D3D11_COMPARISON_LESS_EQUAL},
    };
    for (const Case& c : cases)
    {
        // The level is chosen when the device is made, so the arguments come first and the device
        // is destroyed at the end of each round.
        UseArguments({c.level});
        ASSERT_NE(nullptr, MakeDevice());
        ID3D11SamplerState* state = m_Device->GetTextures().GetSamplerState(c.key);
        ASSERT_NE(nullptr, state);
        D3D11_SAMPLER_DESC desc;
        state->GetDesc(&desc);
        EXPECT_EQ(c.filter, desc.Filter) << c.level;
        EXPECT_EQ(c.comparison, desc.ComparisonFunc) << c.level;
        EXPECT_EQ(c.key.wrap == 0 ? D3D11_TEXTURE_ADDRESS_WRAP : D3D11_TEXTURE_ADDRESS_CLAMP, desc.AddressU);
        // The same key gives the same object.
        EXPECT_EQ(state, m_Device->GetTextures().GetSamplerState(c.key));
        DestroyDevice();
    }
}

TEST_F(TexturesD3D11Test, BindingsAreCachedAndUploadsUnbindFirst)
{
    ASSERT_NE(nullptr, MakeDevice());
    const std::vector<uint8_t> data(4 * 4 * 4, 7);
    m_Device->UploadTexture2D(5, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, 4, 1, 0, 0, 0);
    const D3D11TextureBinding binding = {3, 0, 5};
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    // The repeated binding must be answered from the cache, which keeps both call counts below at
    // 1.
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    EXPECT_EQ(1, Record().CallCount("PSSetShaderResources"));
    EXPECT_EQ(1, Record().CallCount("PSSetSamplers"));
    EXPECT_EQ(m_Device->GetTextures().GetTexture(5)->srv, Record().shaderResources[kSoftwarePS][3]);

    // The upload has to clear the slot and also forget the cached binding. If the cache still held
    // texture 5 in slot 3, the next SetTextures would be skipped and the slot would stay null.
    m_Device->UploadTexture2D(5, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, 4, 1, 0, 0, 0);
    EXPECT_EQ(nullptr, Record().shaderResources[kSoftwarePS][3]);
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    EXPECT_EQ(m_Device->GetTextures().GetTexture(5)->srv, Record().shaderResources[kSoftwarePS][3]);
    // An unknown texture binds nothing.
    const D3D11TextureBinding unknown = {4, 1, 99};
    m_Device->SetTextures(kShaderFragment, 1, &unknown);
    EXPECT_EQ(nullptr, Record().shaderResources[kSoftwarePS][4]);
}
}
