#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include <cstring>
#include <vector>

namespace
{
const uint32_t kCreateShadowMap = 8;   // the render texture's depth surface is a shadow map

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
}
