/*
 * Drives the software Direct3D 11 runtime through its public device and context calls and compares
 * the bytes a texture then stores with values worked out by hand. The fixture makes a fresh device
 * and context for each test and owns what the tests create. Clears, copies, updates, resolves and
 * mip generation return nothing, so a refusal shows in a counter on the context's record, while
 * creation and mapping answer with a result code.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/SoftwareMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Tests work on borrowed pointers: m_Made holds the reference that creation gave out, and TearDown
// gives it back. A test that releases such an object itself must first take it out of m_Made.
class SoftwareResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the device exists, so TearDown finds the same number only if the device,
        // its context and their children are all gone.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        SetSoftwareGraphicsMachine(machine);
        // With 11_0 as the only level offered, creation either gives exactly that level or fails.
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                                          nullptr, &m_Context));
    }
    void TearDown() override
    {
        // The live count is compared last, after everything is released. Creation order works even
        // though a texture goes before its view, since the view holds its own reference on the
        // resource. A child also holds a reference on the device, so a forgotten one keeps the
        // device alive too and fails the count.
        for (ID3D11DeviceChild* object : m_Made)
            object->Release();
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }

    // Gives null when the runtime refuses the description; the result code is dropped, so callers
    // test the pointer. The array size is fixed at 1, which makes a subresource index equal to the
    // mip level.
    ID3D11Texture2D* Texture(UINT width, UINT height, DXGI_FORMAT format, UINT bind, D3D11_USAGE usage = D3D11_USAGE_DEFAULT,
                             UINT cpu = 0, UINT mips = 1, UINT samples = 1, const void* data = nullptr, UINT misc = 0)
    {
        D3D11_TEXTURE2D_DESC desc = {width, height, mips, 1, format, {samples, 0}, usage, bind, cpu, misc};
        // Direct3D expects one such entry per subresource, so data may only be passed with mips =
        // 1. The pitch of 0 has to be read as tightly packed rows: the region copy test finds row
        // 2 of its 4 x 4 source at byte 32.
        D3D11_SUBRESOURCE_DATA initial = {data, 0, 0};
        ID3D11Texture2D* texture = nullptr;
        m_Device->CreateTexture2D(&desc, data != nullptr ? &initial : nullptr, &texture);
        if (texture != nullptr)
            m_Made.push_back(texture);
        return texture;
    }
    // Takes null, so the view of a refused creation can be passed in unchecked.
    template <class T> T* Keep(T* object)
    {
        if (object != nullptr)
            m_Made.push_back(object);
        return object;
    }
    // Returns a reference, so a before-and-after comparison must copy the vector first. The
    // pointer is not checked: the texture and subresource must exist.
    const std::vector<uint8_t>& Bytes(ID3D11Resource* texture, UINT subresource = 0)
    {
        return *GetSoftwareTextureBytes(texture, subresource);
    }
    // A running total for the context; tests with several refusing cases compare the difference
    // around one call.
    int Refused() const { return GetSoftwareContextRecord(m_Context)->refusedCalls; }

    long m_Live = 0;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    std::vector<ID3D11DeviceChild*> m_Made;
};

// round(255 v) of (0.2, 0.4, 0.6, 1), and the sRGB encoding 1.055 v^(1/2.4) - 0.055 of the colours.
TEST_F(SoftwareResourcesTest, ClearWritesTheColourInTheViewFormat)
{
    struct Case { DXGI_FORMAT resource; DXGI_FORMAT view; uint8_t expected[4]; };
    // Expected bytes are in memory order, so the BGRA case starts with blue, 153. In the last case
    // the resource is typeless and the view alone decides the encoding: red 0.2 becomes 0.4845,
    // times 255 is 123.5, stored as 124. Alpha takes no sRGB curve.
    const Case cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, {51, 102, 153, 255}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM, {153, 102, 51, 255}},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {124, 170, 203, 255}},
    };
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    for (const Case& c : cases)
    {
        ID3D11Texture2D* target = Texture(3, 2, c.resource, D3D11_BIND_RENDER_TARGET);
        ASSERT_NE(nullptr, target);
        D3D11_RENDER_TARGET_VIEW_DESC desc = {c.view, D3D11_RTV_DIMENSION_TEXTURE2D, 0, 0, 1};
        ID3D11RenderTargetView* view = nullptr;
        ASSERT_EQ(S_OK, m_Device->CreateRenderTargetView(target, &desc, &view));
        Keep(view);
        m_Context->ClearRenderTargetView(view, color);
        const std::vector<uint8_t>& bytes = Bytes(target);
        // 3 x 2 texels of 4 bytes: the rows are stored without padding.
        ASSERT_EQ(24u, bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(c.expected[i % 4], bytes[i]) << "format " << c.view << " byte " << i;
    }
    EXPECT_EQ(0, Refused());
}

// A copy is done whole or not at all: a box that is empty, leaves either level or joins two format
// families must change no byte and count as one refusal.
TEST_F(SoftwareResourcesTest, RegionCopiesAreCheckedAgainstBothSubresources)
{
    std::vector<uint8_t> source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    ID3D11Texture2D* from = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, D3D11_USAGE_DEFAULT, 0, 1, 1, source.data());
    ID3D11Texture2D* to = Texture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture2D* half = Texture(2, 2, DXGI_FORMAT_R16G16B16A16_FLOAT, D3D11_BIND_SHADER_RESOURCE);
    struct Case { const char* name; ID3D11Texture2D* destination; UINT x, y; D3D11_BOX box; bool copies; };
    // Boxes read left, top, front, right, bottom, back, with the far sides exclusive. The fifth
    // box is valid in the source, but placed at x = 1 its two columns would end at 3 in a level 2
    // wide.
    const Case cases[] = {
        {"inside", to, 0, 0, {1, 2, 0, 3, 4, 1}, true},
        {"past the source's right edge", to, 0, 0, {3, 0, 0, 5, 2, 1}, false},
        {"past the source's bottom", to, 0, 0, {0, 3, 0, 2, 5, 1}, false},
        {"empty box", to, 0, 0, {1, 1, 0, 1, 2, 1}, false},
        {"leaves the destination", to, 1, 0, {0, 0, 0, 2, 2, 1}, false},
        {"another format family", half, 0, 0, {0, 0, 0, 2, 2, 1}, false},
    };
    for (const Case& c : cases)
    {
        // Copied by value. After the first case the destination holds that case's texels, so the
        // later ones are checked against those rather than zeros.
        const std::vector<uint8_t> before = Bytes(c.destination);
        const int refused = Refused();
        m_Context->CopySubresourceRegion(c.destination, 0, c.x, c.y, 0, from, 0, &c.box);
        if (!c.copies)
        {
            EXPECT_EQ(before, Bytes(c.destination)) << c.name;
            EXPECT_EQ(refused + 1, Refused()) << c.name;
            continue;
        }
        // Texels (1, 2), (2, 2), (1, 3), (2, 3) of the source, row 2 starting at byte 32.
        const std::vector<uint8_t> expected = {36, 37, 38, 39, 40, 41, 42, 43, 52, 53, 54, 55, 56, 57, 58, 59};
        EXPECT_EQ(expected, Bytes(c.destination)) << c.name;
        EXPECT_EQ(refused, Refused()) << c.name;
    }
}

TEST_F(SoftwareResourcesTest, BlockCopiesKeepWholeBlocksExceptAtTheLevelEdge)
{
    // A 4 x 4 staging texture of two levels whose second (2 x 2) level is one DXT1 block.
    ID3D11Texture2D* staging = Texture(4, 4, DXGI_FORMAT_BC1_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_WRITE, 2);
    // With default usage a 2 x 2 block texture is accepted and stores one whole 8-byte block; only
    // the staging one at the end is refused.
    ID3D11Texture2D* texture = Texture(2, 2, DXGI_FORMAT_BC1_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ASSERT_NE(nullptr, staging);
    ASSERT_NE(nullptr, texture);
    D3D11_MAPPED_SUBRESOURCE mapped;
    ASSERT_EQ(S_OK, m_Context->Map(staging, 1, D3D11_MAP_WRITE, 0, &mapped));
    EXPECT_EQ(8u, mapped.RowPitch);
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(mapped.pData, block, 8);
    m_Context->Unmap(staging, 1);
    // The null box takes the whole level, so its 2 x 2 size, less than a block, is no obstacle.
    m_Context->CopySubresourceRegion(texture, 0, 0, 0, 0, staging, 1, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 8), Bytes(texture));

    // A box cutting a block inside the 4 x 4 level is refused.
    const D3D11_BOX cut = {0, 0, 0, 2, 2, 1};
    // The 2 x 2 box would fit the destination, so the refusal comes from its right and bottom
    // edges falling inside a block.
    m_Context->CopySubresourceRegion(texture, 0, 0, 0, 0, staging, 0, &cut);
    EXPECT_EQ(1, Refused());
    // A 2 x 2 block-format staging texture cannot exist: processor memory holds whole blocks.
    EXPECT_EQ(nullptr, Texture(2, 2, DXGI_FORMAT_BC1_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_WRITE));
}

// Staging textures map only for the access they were made with, the dynamic one takes a discarding
// write but not a plain one, and default usage does not map at all.
TEST_F(SoftwareResourcesTest, MapFollowsUsageAndAccess)
{
    ID3D11Texture2D* gpuOnly = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture2D* writeOnly = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_WRITE);
    ID3D11Texture2D* readOnly = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
    ID3D11Texture2D* dynamic = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
    struct Case { ID3D11Texture2D* texture; D3D11_MAP type; HRESULT result; };
    const Case cases[] = {
        {gpuOnly, D3D11_MAP_WRITE, E_INVALIDARG},       {gpuOnly, D3D11_MAP_READ, E_INVALIDARG},
        {writeOnly, D3D11_MAP_WRITE, S_OK},             {writeOnly, D3D11_MAP_READ, E_INVALIDARG},
        {readOnly, D3D11_MAP_READ, S_OK},               {readOnly, D3D11_MAP_WRITE_DISCARD, E_INVALIDARG},
        {dynamic, D3D11_MAP_WRITE_DISCARD, S_OK},       {dynamic, D3D11_MAP_WRITE, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.texture);
        // Left uninitialised, so the null pData expected after a refusal must be written by Map
        // itself.
        D3D11_MAPPED_SUBRESOURCE mapped;
        EXPECT_EQ(c.result, m_Context->Map(c.texture, 0, c.type, 0, &mapped)) << c.type;
        if (c.result == S_OK)
        {
            // Checked before the second Map, which is given the same structure. Four texels of 4
            // bytes make 16.
            EXPECT_EQ(16u, mapped.RowPitch);
            // A second map of the open subresource is refused.
            EXPECT_EQ(E_INVALIDARG, m_Context->Map(c.texture, 0, c.type, 0, &mapped));
            // The mappable textures come up again in the next case. Left open, they would be
            // refused for being mapped already and the access rule would go untested.
            m_Context->Unmap(c.texture, 0);
        }
        else
            EXPECT_EQ(nullptr, mapped.pData);
    }
}

// Each resolved channel is the mean of the samples, rounded: (10 + 20 + 30 + 40) / 4 = 25,
// (0 + 100 + 200 + 255) / 4 = 138.75.
TEST_F(SoftwareResourcesTest, ResolveAveragesTheSamples)
{
    // One texel with its four samples in a row, four channels each, so a channel's values lie 4
    // bytes apart.
    const uint8_t samples[4 * 4] = {10, 0, 7, 255, 20, 100, 7, 255, 30, 200, 7, 255, 40, 255, 7, 255};
    ID3D11Texture2D* multisampled = Texture(1, 1, DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_RENDER_TARGET, D3D11_USAGE_DEFAULT, 0, 1, 4, samples);
    ID3D11Texture2D* resolved = Texture(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ASSERT_NE(nullptr, multisampled);
    // The source is typeless, so the format argument says how its samples are to be averaged.
    m_Context->ResolveSubresource(resolved, 0, multisampled, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(std::vector<uint8_t>({25, 139, 7, 255}), Bytes(resolved));
    EXPECT_EQ(0, Refused());
    // A single-sampled source is no resolve.
    m_Context->ResolveSubresource(multisampled, 0, resolved, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(1, Refused());
}

// A 4 x 3 texture of one byte a texel (R8), starting all zero; the source rows hold 10 + row * 10
// + column, with the source pitch of each case.
TEST_F(SoftwareResourcesTest, UpdatesWriteTheirBoxAtTheSourcePitch)
{
    struct Case { bool whole; D3D11_BOX box; UINT pitch; std::vector<uint8_t> expected; bool refused; };
    // Source data starts at the box's corner, not the texture's. The fourth case puts 10, 11 at
    // columns 1 and 2 of row 0, then steps 6 bytes to 20, 21 for row 1.
    const Case cases[] = {
        {true, {}, 4, {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}, false},
        {true, {}, 6, {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}, false},
        {false, {0, 1, 0, 4, 3, 1}, 4, {0, 0, 0, 0, 10, 11, 12, 13, 20, 21, 22, 23}, false},
        {false, {1, 0, 0, 3, 2, 1}, 6, {0, 10, 11, 0, 0, 20, 21, 0, 0, 0, 0, 0}, false},
        {false, {0, 0, 0, 4, 4, 1}, 4, std::vector<uint8_t>(12, 0), true},      // below the level
        {true, {}, 3, std::vector<uint8_t>(12, 0), true},                       // pitch under a row
    };
    for (const Case& c : cases)
    {
        // A new texture for each case, since the expected zeros outside the box rely on untouched
        // contents.
        ID3D11Texture2D* texture = Texture(4, 3, DXGI_FORMAT_R8_UNORM, D3D11_BIND_SHADER_RESOURCE);
        ASSERT_NE(nullptr, texture);
        // Bytes past column 3 stay 0xEE, so a copy that ignored the pitch of 6 would carry 238
        // into the texture. Four rows are allocated because one box asks for four.
        std::vector<uint8_t> source(static_cast<size_t>(c.pitch) * 4, 0xEE);
        for (UINT row = 0; row < 4; ++row)
            for (UINT column = 0; column < 4 && column < c.pitch; ++column)
                source[row * c.pitch + column] = static_cast<uint8_t>(10 + row * 10 + column);
        const int refusedBefore = Refused();
        m_Context->UpdateSubresource(texture, 0, c.whole ? nullptr : &c.box, source.data(), c.pitch, 0);
        EXPECT_EQ(c.expected, Bytes(texture)) << c.box.left << "," << c.box.top << " pitch " << c.pitch;
        EXPECT_EQ(c.refused ? 1 : 0, Refused() - refusedBefore);
    }
}

TEST_F(SoftwareResourcesTest, GeneratedMipsAreTwoByTwoMeans)
{
    const uint8_t top[2 * 2 * 4] = {0, 10, 0, 255, 100, 20, 0, 255, 200, 30, 0, 255, 255, 40, 0, 255};
    // Generating mips needs both bindings beside the misc flag. Level 0 is filled by an update
    // afterwards, as the helper's single data entry cannot describe two levels.
    ID3D11Texture2D* texture = Texture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                                       D3D11_USAGE_DEFAULT, 0, 2, 1, nullptr, D3D11_RESOURCE_MISC_GENERATE_MIPS);
    ASSERT_NE(nullptr, texture);
    const D3D11_BOX whole = {0, 0, 0, 2, 2, 1};
    m_Context->UpdateSubresource(texture, 0, &whole, top, 8, 0);
    ID3D11ShaderResourceView* view = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateShaderResourceView(texture, nullptr, &view));
    Keep(view);
    m_Context->GenerateMips(view);
    // Red is (0 + 100 + 200 + 255) / 4 = 138.75, rounded to 139, and green (10 + 20 + 30 + 40) / 4
    // = 25.
    EXPECT_EQ(std::vector<uint8_t>({139, 25, 0, 255}), Bytes(texture, 1));
    EXPECT_EQ(0, Refused());
}

TEST_F(SoftwareResourcesTest, ViewFormatsMustBelongToTheResourceFormat)
{
    struct Case { DXGI_FORMAT resource; UINT bind; DXGI_FORMAT view; bool depthView; HRESULT result; };
    // A typeless resource takes typed views of its own family. An UNKNOWN view format means the
    // resource's own, which is typeless here and so refused. A typed resource cannot be recast,
    // even to its sRGB twin. The sixth case has matching formats but lacks the shader-resource
    // binding.
    const Case cases[] = {
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_R8G8B8A8_UNORM, false, S_OK},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, false, S_OK},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_B8G8R8A8_UNORM, false, E_INVALIDARG},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_UNKNOWN, false, E_INVALIDARG},
        {DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, false, E_INVALIDARG},
        {DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET, DXGI_FORMAT_R8G8B8A8_UNORM, false, E_INVALIDARG},
        {DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_DEPTH_STENCIL, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, false, S_OK},
        {DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_DEPTH_STENCIL, DXGI_FORMAT_D24_UNORM_S8_UINT, true, S_OK},
        {DXGI_FORMAT_R16_TYPELESS, D3D11_BIND_DEPTH_STENCIL, DXGI_FORMAT_D24_UNORM_S8_UINT, true, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        ID3D11Texture2D* texture = Texture(4, 4, c.resource, c.bind);
        // The texture itself must be accepted in every case, so that a refusal can only come from
        // the view.
        ASSERT_NE(nullptr, texture) << c.resource;
        HRESULT result;
        if (c.depthView)
        {
            D3D11_DEPTH_STENCIL_VIEW_DESC desc = {c.view, D3D11_DSV_DIMENSION_TEXTURE2D, 0, 0, 0, 0};
            ID3D11DepthStencilView* view = nullptr;
            result = m_Device->CreateDepthStencilView(texture, &desc, &view);
            Keep(view);
        }
        else
        {
            D3D11_SHADER_RESOURCE_VIEW_DESC desc = {c.view, D3D11_SRV_DIMENSION_TEXTURE2D, 0, 1, 0, 0};
            ID3D11ShaderResourceView* view = nullptr;
            result = m_Device->CreateShaderResourceView(texture, &desc, &view);
            Keep(view);
        }
        EXPECT_EQ(c.result, result) << c.resource << " viewed as " << c.view;
    }
}

TEST_F(SoftwareResourcesTest, ViewsKeepTheirTextureAlive)
{
    ID3D11Texture2D* texture = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ID3D11ShaderResourceView* view = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateShaderResourceView(texture, nullptr, &view));
    // Drops the pointer without releasing it; otherwise TearDown would release the texture a
    // second time.
    m_Made.clear();
    texture->Release();
    ID3D11Resource* resource = nullptr;
    // The view's reference is now the only one left. GetResource adds another for the caller,
    // which is given back below.
    view->GetResource(&resource);
    EXPECT_EQ(texture, resource);
    EXPECT_EQ(16u * 4, GetSoftwareTextureBytes(resource, 0)->size());
    resource->Release();
    // Destroys the view and with it the last reference on the texture; TearDown's live count
    // confirms both are gone.
    view->Release();
}
}
