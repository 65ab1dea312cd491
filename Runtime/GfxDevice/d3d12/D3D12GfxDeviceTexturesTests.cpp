// Textures on the device: the samplers of depth surfaces, and cube maps and regions uploaded and
// read back from the GPU.
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include <cstring>
#include <vector>

namespace
{
const uint32_t kCreateShadowMap = 8;   // the render texture's depth surface is a shadow map
const int kFormatRGB24 = 3;
const int kFormatRGBA32 = 4;

D3D12SamplerKey KeyOf(uint8_t filter, uint8_t wrap, uint8_t flags)
{
    D3D12SamplerKey key;
    std::memset(&key, 0, sizeof(key));
    key.filter = filter;
    key.wrap = wrap;
    key.flags = flags;
    return key;
}

// What a texture's sampler holds: its descriptor is the one shared by every holder of the key.
void ExpectSamplerOfKey(D3D12SamplerState& sampler, const D3D12SamplerKey& key)
{
    EXPECT_TRUE(sampler.GetKey() == key);
    D3D12CpuDescriptorAllocator::Descriptor shared = AcquireD3D12Sampler(key);
    EXPECT_NE(0u, shared.handle.ptr);
    EXPECT_EQ(shared.handle.ptr, sampler.GetDescriptor().ptr);
    ReleaseD3D12Sampler(key, shared);
}

struct DepthSamplerCase
{
    const char*       name;
    DepthBufferFormat depthFormat;
    uint32_t          createFlags;
    bool              compares;
};

class D3D12GfxDeviceDepthSamplers : public D3D12GfxDeviceTest, public ::testing::WithParamInterface<DepthSamplerCase> {};

TEST_P(D3D12GfxDeviceDepthSamplers, OnlyAShadowMapIsSampledWithComparisonsAndRawDepthSamplingTurnsThemOff)
{
    const DepthSamplerCase& c = GetParam();
    const TextureID id = m_Device->CreateTextureID();
    RenderSurfaceHandle handle = m_Device->CreateRenderDepthSurface(id, 16, 16, 1, kTexDim2D, c.depthFormat, c.createFlags);
    ASSERT_EQ(0u, handle.object->flags & RenderSurfaceBase::kFlagCreationFailed);
    D3D12Texture* texture = m_Device->GetTextures().GetTexture(id);
    ASSERT_NE(nullptr, texture);
    const uint8_t comparison = c.compares ? D3D12SamplerKey::kComparison : 0;

    // Registered: point filtering, repeat, comparing when a shadow map.
    ExpectSamplerOfKey(texture->sampler, KeyOf(0, 0, comparison));
    EXPECT_EQ(c.compares ? D3D12_FILTER_COMPARISON_MIN_MAG_MIP_POINT : D3D12_FILTER_MIN_MAG_MIP_POINT,
              D3D12SamplerDescFromKey(texture->sampler.GetKey()).Filter);

    // Bilinear and clamped, by shadow sampling mode: 0 compares depths, 1 reads raw depth.
    struct Step
    {
        int          shadowSamplingMode;
        bool         compares;
        D3D12_FILTER filter;
    };
    const Step steps[] = {
        {0, c.compares, c.compares ? D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT : D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT},
        {1, false, D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT},
        {0, c.compares, c.compares ? D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT : D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT},
        {2, c.compares, c.compares ? D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT : D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT},
    };
    for (const Step& step : steps)
    {
        m_Device->SetTextureParams(id, kTexDim2D, 1, 1, 0, 0.0f, false, 0, step.shadowSamplingMode);
        ExpectSamplerOfKey(texture->sampler, KeyOf(1, 1, step.compares ? D3D12SamplerKey::kComparison : 0));
        EXPECT_EQ(step.filter, D3D12SamplerDescFromKey(texture->sampler.GetKey()).Filter) << "mode " << step.shadowSamplingMode;
        EXPECT_EQ(D3D12_COMPARISON_FUNC_LESS, D3D12SamplerDescFromKey(texture->sampler.GetKey()).ComparisonFunc);
    }
    m_Device->DestroyRenderSurface(handle);
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(id));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, D3D12GfxDeviceDepthSamplers,
                         ::testing::Values(DepthSamplerCase{"ShadowMap", kDepthFormat24, kCreateShadowMap, true},
                                           DepthSamplerCase{"Depth24", kDepthFormat24, 0, false},
                                           DepthSamplerCase{"Depth16", kDepthFormat16, 0, false}),
                         [](const ::testing::TestParamInfo<DepthSamplerCase>& info) { return std::string(info.param.name); });

// The texels of a level of an RGBA32 texture, rows packed, read back from the GPU.
class D3D12GfxDeviceUploads : public D3D12GfxDeviceTest
{
protected:
    std::vector<uint8_t> ReadLevel(TextureID id, UINT subresource, UINT side)
    {
        const D3D12Texture* texture = m_Device->GetTextures().GetTexture(id);
        if (texture == nullptr)
            return std::vector<uint8_t>();
        return ReadSubresource(texture->resource, subresource, DXGI_FORMAT_R8G8B8A8_UNORM, side, side, 1, side * 4);
    }
};

TEST_F(D3D12GfxDeviceUploads, ACubeMapsFacesAndLevelsReachTheirSubresources)
{
    // 4 x 4 faces of three levels (4, 2, 1 texels a side): 64 + 16 + 4 bytes a face, each byte
    // its own. A face's level l is subresource l + face x 3.
    const int kSide = 4, kLevels = 3, kFaceBytes = 64 + 16 + 4;
    std::vector<uint8_t> texels(6 * kFaceBytes);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 7 + 3);
    const TextureID id = m_Device->CreateTextureID();
    m_Device->UploadTextureCube(id, texels.data(), static_cast<int>(texels.size()), kFaceBytes, kSide, kFormatRGBA32, kLevels, 0, 0);
    const D3D12Texture* texture = m_Device->GetTextures().GetTexture(id);
    ASSERT_NE(nullptr, texture);
    D3D12_RESOURCE_DESC desc;
    texture->resource->GetDesc(&desc);
    EXPECT_EQ(6u, desc.DepthOrArraySize);
    EXPECT_EQ(kLevels, desc.MipLevels);
    const size_t levelOffsets[kLevels] = {0, 64, 80};
    for (int face = 0; face < 6; ++face)
    {
        for (int level = 0; level < kLevels; ++level)
        {
            const UINT side = static_cast<UINT>(kSide >> level);
            const uint8_t* first = texels.data() + face * kFaceBytes + levelOffsets[level];
            const std::vector<uint8_t> expected(first, first + side * side * 4);
            EXPECT_EQ(expected, ReadLevel(id, static_cast<UINT>(level + face * kLevels), side)) << "face " << face << " level " << level;
        }
    }

    // Faces shorter than their levels are refused; the cube stays as it was.
    m_Device->UploadTextureCube(id, texels.data(), static_cast<int>(texels.size()), 64, kSide, kFormatRGBA32, kLevels, 0, 0);
    EXPECT_EQ(1u, ErrorsContaining("needs 84 bytes a face"));
    EXPECT_EQ(texture, m_Device->GetTextures().GetTexture(id));
    m_Device->DeleteTexture(id);
}

TEST_F(D3D12GfxDeviceUploads, ACubeMapOfThreeByteTexelsArrivesAsOpaqueRGBA)
{
    // 2 x 2 faces of one level, (r, g, b) texels: each face's texels arrive with an alpha of 255.
    const int kFaceBytes = 2 * 2 * 3;
    std::vector<uint8_t> texels(6 * kFaceBytes);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i + 1);
    const TextureID id = m_Device->CreateTextureID();
    m_Device->UploadTextureCube(id, texels.data(), static_cast<int>(texels.size()), kFaceBytes, 2, kFormatRGB24, 1, 0, 0);
    for (int face = 0; face < 6; ++face)
    {
        std::vector<uint8_t> expected;
        for (int texel = 0; texel < 4; ++texel)
        {
            const uint8_t* rgb = texels.data() + face * kFaceBytes + texel * 3;
            expected.insert(expected.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
        EXPECT_EQ(expected, ReadLevel(id, static_cast<UINT>(face), 2)) << "face " << face;
    }
    m_Device->DeleteTexture(id);
}

TEST_F(D3D12GfxDeviceUploads, ARegionReplacesOnlyItsTexelsOfItsLevel)
{
    // An 8 x 8 RGBA32 texture of two levels, 0x11 and 0x22 throughout.
    const int kSide = 8;
    std::vector<uint8_t> levels(8 * 8 * 4, 0x11);
    levels.insert(levels.end(), 4 * 4 * 4, 0x22);
    const TextureID id = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(id, kTexDim2D, levels.data(), static_cast<int>(levels.size()), kSide, kSide, kFormatRGBA32, 2, 0, 0, 0);
    ASSERT_NE(nullptr, m_Device->GetTextures().GetTexture(id));
    std::vector<uint8_t> level0(levels.begin(), levels.begin() + 8 * 8 * 4);
    std::vector<uint8_t> level1(levels.begin() + 8 * 8 * 4, levels.end());

    struct Region
    {
        int  level, x, y, width, height, format;
        bool inside;
    };
    const Region regions[] = {
        {0, 4, 5, 3, 2, kFormatRGBA32, true},    // rows of 12 bytes, a pitch of 256 apart in upload memory
        {1, 1, 2, 2, 2, kFormatRGB24, true},     // (r, g, b) texels arrive opaque
        {0, 7, 0, 1, 8, kFormatRGBA32, true},    // the last column
        {0, 6, 6, 3, 1, kFormatRGBA32, false},   // one texel past the right edge
        {1, 0, 3, 1, 2, kFormatRGBA32, false},   // one row past the bottom of level 1
        {2, 0, 0, 1, 1, kFormatRGBA32, false},   // no such level
    };
    int refused = 0, value = 100;
    for (const Region& r : regions)
    {
        const int texelBytes = r.format == kFormatRGB24 ? 3 : 4;
        std::vector<uint8_t> data(static_cast<size_t>(r.width) * r.height * texelBytes);
        for (uint8_t& byte : data)
            byte = static_cast<uint8_t>(value++);
        m_Device->UploadTextureSubData2D(id, data.data(), static_cast<int>(data.size()), r.level, r.x, r.y, r.width, r.height, r.format, 0);
        if (!r.inside)
        {
            ++refused;
            continue;
        }
        std::vector<uint8_t>& level = r.level == 0 ? level0 : level1;
        const int side = kSide >> r.level;
        for (int row = 0; row < r.height; ++row)
        {
            for (int column = 0; column < r.width; ++column)
            {
                const uint8_t* source = data.data() + (row * r.width + column) * texelBytes;
                uint8_t* texel = level.data() + ((r.y + row) * side + r.x + column) * 4;
                for (int channel = 0; channel < 4; ++channel)
                    texel[channel] = channel < texelBytes ? source[channel] : 255;
            }
        }
    }
    EXPECT_EQ(static_cast<size_t>(refused), ErrorsContaining("is outside texture"));
    EXPECT_EQ(level0, ReadLevel(id, 0, kSide));
    EXPECT_EQ(level1, ReadLevel(id, 1, kSide / 2));
    m_Device->DeleteTexture(id);
}
}
