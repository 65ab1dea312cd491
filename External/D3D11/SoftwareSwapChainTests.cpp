/*
 * Tests the software swap chain through the DXGI and D3D11 interfaces: presenting, refused
 * descriptions, stereo buffers and resizing, and also the polling of event queries. The fixture
 * installs a machine, then makes a device, context and factory on it, and the tests build chains
 * from these with Desc and Make. Pixels are checked by clearing the back buffer, presenting, and
 * reading the frame the runtime kept. Chains, buffers and queries belong to the test that made
 * them and must be released before teardown, where the live object count has to match the one
 * taken at the start.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/DXGISwapChain.h"
#include "External/DXGI/SoftwareMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The chain never looks into the window; any handle names one.
int gWindowStandIn;
HWND TestWindow()
{
    return reinterpret_cast<HWND>(&gWindowStandIn);
}

class SoftwareSwapChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before anything is created, so teardown can compare against a clean starting
        // point.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        // Set before the machine is installed, because one of the tests builds a stereo chain for
        // a window.
        machine.windowedStereo = true;
        SetSoftwareGraphicsMachine(machine);
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                                          nullptr, &m_Context));
        ASSERT_EQ(S_OK, CreateDXGIFactory1(IID_IDXGIFactory2, reinterpret_cast<void**>(&m_Factory)));
    }
    void TearDown() override
    {
        SafeRelease(m_Factory);
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        // Checked once the factory, context and device are released; a chain or buffer left over
        // by a test would raise the count.
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }

    // Fills the parts the tests don't vary: render target usage, sample quality 0 and no flags.
    static DXGI_SWAP_CHAIN_DESC1 Desc(UINT width, UINT height, DXGI_FORMAT format, UINT samples, UINT buffers, DXGI_SWAP_EFFECT effect,
                                      BOOL stereo = FALSE)
    {
        return {width, height, format, stereo, {samples, 0}, DXGI_USAGE_RENDER_TARGET_OUTPUT, buffers, effect, 0};
    }
    // Hands the result back unasserted, so that the same helper serves chains that must be made
    // and chains that must be refused.
    HRESULT Make(const DXGI_SWAP_CHAIN_DESC1& desc, IDXGISwapChain1** chain)
    {
        return m_Factory->CreateSwapChainForHwnd(m_Device, TestWindow(), &desc, nullptr, nullptr, chain);
    }
    // Clears the chain's back buffer (every slice) to the colour.
    void ClearBackBuffer(IDXGISwapChain* chain, const float color[4])
    {
        ID3D11Texture2D* buffer = nullptr;
        ASSERT_EQ(S_OK, chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
        ID3D11RenderTargetView* view = nullptr;
        ASSERT_EQ(S_OK, m_Device->CreateRenderTargetView(buffer, nullptr, &view));
        m_Context->ClearRenderTargetView(view, color);
        // Both references go back at once. A buffer still held would make a later ResizeBuffers
        // fail.
        view->Release();
        buffer->Release();
    }

    long m_Live = 0;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    IDXGIFactory2* m_Factory = nullptr;
};

// One combination of back buffer format and sample count for the presenting test.
struct PresentCase
{
    DXGI_FORMAT format;
    UINT samples;
};

class SoftwareSwapChainPresentTest : public SoftwareSwapChainTest, public ::testing::WithParamInterface<PresentCase>
{
};

// (0.5, 0.25, 1, 0) in 8-bit unsigned normalised form: round(x * 255) = 128, 64, 255, 0, whatever
// order the buffer keeps its channels in and however many samples it has.
TEST_P(SoftwareSwapChainPresentTest, PresentHandsOutTheBackBufferAsRGBA)
{
    IDXGISwapChain1* chain = nullptr;
    // A size of 4 by 3 keeps the sides unequal, so swapped width and height would be noticed.
    ASSERT_EQ(S_OK, Make(Desc(4, 3, GetParam().format, GetParam().samples, 1, DXGI_SWAP_EFFECT_DISCARD), &chain));
    const float color[4] = {0.5f, 0.25f, 1.0f, 0.0f};
    ClearBackBuffer(chain, color);
    // Two presents with different intervals: the count must reach 2 while the interval kept is
    // that of the last call, 0.
    EXPECT_EQ(S_OK, chain->Present(2, 0));
    EXPECT_EQ(S_OK, chain->Present(0, 0));

    SoftwarePresentedFrame frame;
    ASSERT_TRUE(GetSoftwarePresentedFrame(chain, frame));
    EXPECT_EQ(2, frame.presentCount);
    EXPECT_EQ(0u, frame.lastSyncInterval);
    EXPECT_EQ(4u, frame.width);
    EXPECT_EQ(3u, frame.height);
    std::vector<uint8_t> expected;
    // 12 pixels of 4 bytes, 48 in all, with no padding between rows.
    for (int i = 0; i < 12; ++i)
        expected.insert(expected.end(), {128, 64, 255, 0});
    EXPECT_EQ(expected, frame.rgba);
    chain->Release();
}

// Covers both channel orders, and a 4-sample buffer that must be resolved to one colour a pixel.
INSTANTIATE_TEST_SUITE_P(Formats, SoftwareSwapChainPresentTest,
                         ::testing::Values(PresentCase{DXGI_FORMAT_R8G8B8A8_UNORM, 1}, PresentCase{DXGI_FORMAT_B8G8R8A8_UNORM, 1},
                                           PresentCase{DXGI_FORMAT_R8G8B8A8_UNORM, 4}));

TEST_F(SoftwareSwapChainTest, RefusesDescriptionsTheRuntimeForbids)
{
    // In order: no width, no samples, a flip chain with one buffer, a flip chain with 4 samples,
    // stereo without a flip effect, and an effect value outside the enumeration.
    const DXGI_SWAP_CHAIN_DESC1 refused[] = {
        Desc(0, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, DXGI_SWAP_EFFECT_DISCARD),
        Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 1, DXGI_SWAP_EFFECT_DISCARD),
        Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL),
        Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 4, 2, DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL),
        Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, DXGI_SWAP_EFFECT_DISCARD, TRUE),
        Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, static_cast<DXGI_SWAP_EFFECT>(7)),
    };
    for (const DXGI_SWAP_CHAIN_DESC1& desc : refused)
    {
        // Starts as a non-null pointer that is not a chain, so the null check below proves that a
        // refused call clears its output.
        IDXGISwapChain1* chain = reinterpret_cast<IDXGISwapChain1*>(&gWindowStandIn);
        EXPECT_EQ(DXGI_ERROR_INVALID_CALL, Make(desc, &chain));
        EXPECT_EQ(nullptr, chain);
    }
    // A description that is accepted, so the next two refusals can come from nothing but the null
    // device and the null window.
    const DXGI_SWAP_CHAIN_DESC1 good = Desc(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, DXGI_SWAP_EFFECT_DISCARD);
    IDXGISwapChain1* chain = nullptr;
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Factory->CreateSwapChainForHwnd(nullptr, TestWindow(), &good, nullptr, nullptr, &chain));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Factory->CreateSwapChainForHwnd(m_Device, nullptr, &good, nullptr, nullptr, &chain));
    ASSERT_EQ(S_OK, Make(good, &chain));
    // Sync intervals run from 0 to 4. The refused present must not be counted either, as the frame
    // shows afterwards.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->Present(5, 0));
    SoftwarePresentedFrame frame;
    ASSERT_TRUE(GetSoftwarePresentedFrame(chain, frame));
    EXPECT_EQ(0, frame.presentCount);
    chain->Release();
}

TEST_F(SoftwareSwapChainTest, StereoFlipChainHasTwoBuffersOfTwoSlices)
{
    IDXGISwapChain1* chain = nullptr;
    // Stereo needs a flip effect, and a flip effect needs at least two buffers.
    ASSERT_EQ(S_OK, Make(Desc(64, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 2, DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL, TRUE), &chain));
    EXPECT_TRUE(chain->IsStereo());
    for (UINT index = 0; index < 2; ++index)
    {
        ID3D11Texture2D* buffer = nullptr;
        ASSERT_EQ(S_OK, chain->GetBuffer(index, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
        D3D11_TEXTURE2D_DESC desc = {};
        buffer->GetDesc(&desc);
        // One slice for each eye, in both buffers.
        EXPECT_EQ(2u, desc.ArraySize);
        EXPECT_EQ(64u, desc.Width);
        EXPECT_NE(0u, desc.BindFlags & D3D11_BIND_RENDER_TARGET);
        buffer->Release();
    }
    void* none = nullptr;
    // With two buffers the valid indices are 0 and 1.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->GetBuffer(2, IID_ID3D11Texture2D, &none));
    // Resized, it keeps its eyes.
    ASSERT_EQ(S_OK, chain->ResizeBuffers(2, 128, 64, DXGI_FORMAT_UNKNOWN, 0));
    EXPECT_TRUE(chain->IsStereo());
    ID3D11Texture2D* resized = nullptr;
    // Buffer 1 is fetched again after the resize, which shows that the buffers past the first are
    // rebuilt with two slices too.
    ASSERT_EQ(S_OK, chain->GetBuffer(1, IID_ID3D11Texture2D, reinterpret_cast<void**>(&resized)));
    D3D11_TEXTURE2D_DESC resizedDesc = {};
    resized->GetDesc(&resizedDesc);
    EXPECT_EQ(2u, resizedDesc.ArraySize);
    EXPECT_EQ(128u, resizedDesc.Width);
    resized->Release();
    chain->Release();

    // A discarding chain shows only its back buffer.
    ASSERT_EQ(S_OK, Make(Desc(64, 32, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 2, DXGI_SWAP_EFFECT_DISCARD), &chain));
    // Two buffers were asked for, yet index 1 is refused because the effect is DISCARD.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->GetBuffer(1, IID_ID3D11Texture2D, &none));
    chain->Release();
}

TEST_F(SoftwareSwapChainTest, ResizeBuffersWaitsForEveryBufferReference)
{
    DXGI_SWAP_CHAIN_DESC desc = {{320, 240, {60, 1}, DXGI_FORMAT_R8G8B8A8_UNORM}, {1, 0}, DXGI_USAGE_RENDER_TARGET_OUTPUT, 1,
                                 TestWindow(), TRUE, DXGI_SWAP_EFFECT_DISCARD, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH};
    IDXGISwapChain* chain = nullptr;
    ASSERT_EQ(S_OK, m_Factory->CreateSwapChain(m_Device, &desc, &chain));
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(S_OK, chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
    // The texture reference taken above is still held, so the resize must be refused.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->ResizeBuffers(1, 640, 480, DXGI_FORMAT_UNKNOWN, 0));
    buffer->Release();
    // The same resize passes once that reference is gone. UNKNOWN keeps the present format, which
    // the checks below confirm along with the refresh rate.
    ASSERT_EQ(S_OK, chain->ResizeBuffers(1, 640, 480, DXGI_FORMAT_UNKNOWN, 0));
    DXGI_SWAP_CHAIN_DESC after = {};
    ASSERT_EQ(S_OK, chain->GetDesc(&after));
    EXPECT_EQ(640u, after.BufferDesc.Width);
    EXPECT_EQ(480u, after.BufferDesc.Height);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, after.BufferDesc.Format);
    EXPECT_EQ(60u, after.BufferDesc.RefreshRate.Numerator);
    // The old pointer must not be used after its release, so the buffer is fetched anew.
    ASSERT_EQ(S_OK, chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
    D3D11_TEXTURE2D_DESC texture = {};
    buffer->GetDesc(&texture);
    EXPECT_EQ(640u, texture.Width);
    buffer->Release();
    // A refused size keeps the buffers as they were.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->ResizeBuffers(1, 20000, 480, DXGI_FORMAT_UNKNOWN, 0));
    // 20000 is over 16384, the largest texture side at level 11.0, so the description must still
    // read 640.
    ASSERT_EQ(S_OK, chain->GetDesc(&after));
    EXPECT_EQ(640u, after.BufferDesc.Width);
    chain->Release();
}

TEST_F(SoftwareSwapChainTest, EventQueryIsReadyAfterTheScriptedPolls)
{
    // The query reports not ready for two polls and ready on the third.
    SetSoftwareQueryPollsUntilReady(m_Device, 2);
    const D3D11_QUERY_DESC desc = {D3D11_QUERY_EVENT, 0};
    ID3D11Query* query = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateQuery(&desc, &query));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Context->GetData(query, nullptr, 0, 0));   // never ended
    m_Context->End(query);
    // Baseline for the flush count, taken after End so that only the polls add to it.
    const int flushes = GetSoftwareContextRecord(m_Context)->CallCount("Flush");
    EXPECT_EQ(S_FALSE, m_Context->GetData(query, nullptr, 0, 0));
    EXPECT_EQ(S_FALSE, m_Context->GetData(query, nullptr, 0, D3D11_ASYNC_GETDATA_DONOTFLUSH));
    BOOL done = FALSE;
    EXPECT_EQ(S_OK, m_Context->GetData(query, &done, sizeof(done), 0));
    EXPECT_EQ(TRUE, done);
    // Three polls but two flushes, since the middle one passed DONOTFLUSH.
    EXPECT_EQ(flushes + 2, GetSoftwareContextRecord(m_Context)->CallCount("Flush"));
    // Ending it again starts the count anew.
    m_Context->End(query);
    EXPECT_EQ(S_FALSE, m_Context->GetData(query, nullptr, 0, 0));
    query->Release();
}
}
