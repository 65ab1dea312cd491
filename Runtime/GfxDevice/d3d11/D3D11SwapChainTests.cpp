/*
 * Exercises the swap chain module through a device whose draws, calls and presented pixels can be
 * read back. Tests make the device first, then set a video mode, then clear, present or resize,
 * and compare the chain's description with the device's surfaces. When window and rendering sizes
 * match, the back-buffer surface is the chain's own buffer; when they differ, a separate frame
 * texture is drawn into that buffer on present. The swap chain and the sleep hook are module-wide,
 * so the fixture installs the hook before each test and undoes it afterwards.
 */
#include "External/DXGI/DXGISwapChain.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

namespace
{
// The swap chain never looks into the window; any handle names one.
int gWindowStandIn;
HWND TestWindow()
{
    return reinterpret_cast<HWND>(&gWindowStandIn);
}

// Global because the sleep hook is a plain function pointer and carries no context; SetUp zeroes
// it for each test.
int gSleeps = 0;
// Stands in for the thread's sleep and returns at once, so even the case with 1000 waits takes no
// real time. It also checks that each wait asks for exactly 1 ms.
void CountSleep(int milliseconds)
{
    EXPECT_EQ(1, milliseconds);
    ++gSleeps;
}

class D3D11SwapChainTest : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        gSleeps = 0;
        SetD3D11PresentSleep(CountSleep);
    }
    void TearDown() override
    {
        // The device goes while the counting sleep is still installed. Passing null then restores
        // the thread's sleep, so the hook does not outlive the test.
        DestroyDevice();
        SetD3D11PresentSleep(nullptr);
        D3D11DeviceTest::TearDown();
    }
    // Sets a windowed 60 Hz mode with the rendering size equal to the window's, so frames go
    // straight into the chain's buffer. antiAliasing is both input and output: a second call with
    // the same variable asks for the count the first one got.
    bool Mode(int width, int height, int& antiAliasing, int syncInterval = 1)
    {
        return SetD3D11VideoMode(*m_Device, TestWindow(), width, height, width, height, 60, false, false, syncInterval, antiAliasing);
    }
    static DXGI_SWAP_CHAIN_DESC ChainDesc()
    {
        DXGI_SWAP_CHAIN_DESC desc = {};
        // EXPECT rather than ASSERT, because the fatal form only compiles in functions returning
        // void. A swap chain must exist, as the pointer is used without a check.
        EXPECT_EQ(S_OK, GetD3D11SwapChain()->GetDesc(&desc));
        return desc;
    }
    static SoftwarePresentedFrame Presented()
    {
        SoftwarePresentedFrame frame;
        EXPECT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), frame));
        return frame;
    }
};

// wanted is the count passed in, expected the one that must come back and appear in the chain, the
// colour surface and the depth surface alike.
struct SampleCase
{
    int width, height, wanted, expected;
};

class D3D11SwapChainSamplesTest : public D3D11SwapChainTest, public ::testing::WithParamInterface<SampleCase>
{
};

// The default machine renders 8-bit RGBA with 2, 4 and 8 samples: a count is halved until one of
// them (or 1) is reached; none asked is one sample.
TEST_P(D3D11SwapChainSamplesTest, SwapChainTakesTheSupportedSampleCount)
{
    ASSERT_NE(nullptr, MakeDevice());
    const SampleCase& c = GetParam();
    int antiAliasing = c.wanted;
    ASSERT_TRUE(Mode(c.width, c.height, antiAliasing));
    EXPECT_EQ(c.expected, antiAliasing);
    const DXGI_SWAP_CHAIN_DESC desc = ChainDesc();
    EXPECT_EQ(static_cast<UINT>(c.expected), desc.SampleDesc.Count);
    EXPECT_EQ(static_cast<UINT>(c.width), desc.BufferDesc.Width);
    EXPECT_EQ(DXGI_SWAP_EFFECT_DISCARD, desc.SwapEffect);
    EXPECT_EQ(1u, desc.BufferCount);
    // Colour and depth must agree on the sample count, since Direct3D 11 does not accept a render
    // target and a depth view with different counts bound together.
    const RenderSurfaceBase& color = *m_Device->GetBackBufferColorSurface().object;
    EXPECT_EQ(c.expected, color.samples);
    EXPECT_EQ(c.height, color.height);
    EXPECT_EQ(c.expected, m_Device->GetBackBufferDepthSurface().object->samples);
    EXPECT_NE(nullptr, static_cast<const RenderSurfaceD3D11&>(*m_Device->GetBackBufferDepthSurface().object).dsv);
}

// 4 and 2 are supported and stay; 0 becomes 1; 16 is not supported and is halved once to 8.
INSTANTIATE_TEST_SUITE_P(Modes, D3D11SwapChainSamplesTest,
                         ::testing::Values(SampleCase{1280, 720, 4, 4}, SampleCase{320, 240, 0, 1}, SampleCase{640, 480, 16, 8},
                                           SampleCase{640, 480, 2, 2}));

// A clear of (0.2, 0.4, 0.6, 1) is presented as round(x * 255) = 51, 102, 153, 255 in every pixel.
TEST_F(D3D11SwapChainTest, PresentShowsWhatTheDeviceClearedAtTheNewSize)
{
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 1;
    ASSERT_TRUE(Mode(320, 240, antiAliasing));
    IDXGISwapChain* first = GetD3D11SwapChain();
    // antiAliasing is still 1 from the first call, so only the size and the sync interval change.
    // That lets the pointer comparison below prove that the chain was kept.
    ASSERT_TRUE(Mode(640, 480, antiAliasing, 2));
    EXPECT_EQ(first, GetD3D11SwapChain()) << "the same sample count resizes the chain";
    EXPECT_EQ(2, GetD3D11SyncInterval());

    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    m_Device->PresentFrame();
    const SoftwarePresentedFrame frame = Presented();
    // Setting two modes presented nothing by itself; the one PresentFrame is the whole count.
    EXPECT_EQ(1, frame.presentCount);
    EXPECT_EQ(2u, frame.lastSyncInterval);
    EXPECT_EQ(640u, frame.width);
    EXPECT_EQ(480u, frame.height);
    ASSERT_EQ(640u * 480u * 4u, frame.rgba.size());
    // Fatal checks stop at the first wrong pixel instead of reporting up to 307200 of them.
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
    {
        ASSERT_EQ(51, frame.rgba[i]) << i;
        ASSERT_EQ(102, frame.rgba[i + 1]) << i;
        ASSERT_EQ(153, frame.rgba[i + 2]) << i;
        ASSERT_EQ(255, frame.rgba[i + 3]) << i;
    }
    // The back buffer is bound again after the present: a screenshot reads it.
    uint8_t shot[4 * 4];
    // Two by two pixels of four bytes fill the 16-byte array; byte 1 is the first pixel's green,
    // 0.4 * 255 = 102.
    ASSERT_TRUE(m_Device->CaptureScreenshot(10, 10, 2, 2, shot));
    EXPECT_EQ(102, shot[1]);

    antiAliasing = 4;
    ASSERT_TRUE(Mode(640, 480, antiAliasing));
    EXPECT_NE(nullptr, GetD3D11SwapChain());
    // The sample count is checked and not the address, because a new chain may be allocated where
    // the old one was.
    EXPECT_EQ(4u, ChainDesc().SampleDesc.Count) << "a new sample count makes a new chain";
}

TEST_F(D3D11SwapChainTest, ResizeTakesTheNewSizeIntoTheBackBuffer)
{
    ASSERT_NE(nullptr, MakeDevice());
    ResizeD3D11SwapChain(*m_Device, 100, 100);   // nothing without a swap chain
    EXPECT_EQ(nullptr, GetD3D11SwapChain());
    int antiAliasing = 2;
    ASSERT_TRUE(Mode(320, 240, antiAliasing));
    ResizeD3D11SwapChain(*m_Device, 800, 600);
    EXPECT_EQ(800u, ChainDesc().BufferDesc.Width);
    EXPECT_EQ(2u, ChainDesc().SampleDesc.Count);
    EXPECT_EQ(600, m_Device->GetBackBufferColorSurface().object->height);
    EXPECT_EQ(600, m_Device->GetBackBufferDepthSurface().object->height);
    // The surface must hold a texture again after the resize, not just the new numbers for its
    // size.
    EXPECT_NE(nullptr, static_cast<const RenderSurfaceD3D11&>(*m_Device->GetBackBufferColorSurface().object).texture);
}

TEST_F(D3D11SwapChainTest, RefusedModesFailWithAnError)
{
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 1;
    // Stereo where the factory has windowed stereo off (the default machine).
    EXPECT_FALSE(SetD3D11VideoMode(*m_Device, TestWindow(), 1280, 720, 1280, 720, 60, true, true, 1, antiAliasing));
    EXPECT_EQ(1u, ErrorsContaining("d3d11: stereo swap chain creation failed"));
    // A null window and then a zero width, each refused with its own error. The stereo message
    // also starts with the prefix counted below, which makes three in all.
    EXPECT_FALSE(SetD3D11VideoMode(*m_Device, nullptr, 320, 240, 320, 240, 60, false, false, 1, antiAliasing));
    EXPECT_FALSE(SetD3D11VideoMode(*m_Device, TestWindow(), 0, 240, 0, 240, 60, false, false, 1, antiAliasing));
    EXPECT_EQ(nullptr, GetD3D11SwapChain());
    EXPECT_EQ(3u, ErrorsContaining("d3d11:"));
    m_Device->PresentFrame();   // no swap chain: nothing to show
}

// Expected values for a frame whose size differs from the window's. wanted may be 0, which gives
// samples 1.
struct ScaledCase
{
    int windowWidth, windowHeight, renderWidth, renderHeight, wanted;
    int samples;                        // of the frame; the swap chain has one
    int x, y, width, height;            // where the frame lands in the window
};

class D3D11ScaledPresentTest : public D3D11SwapChainTest, public ::testing::WithParamInterface<ScaledCase>
{
};

// A frame rendered at another size than the window's: its own texture (multisampled as asked),
// resolved when multisampled, then drawn as a quad over the part of the window that keeps its
// shape: 640 x 480 in 1920 x 1080 is 1080 x 4 / 3 = 1440 wide at x = 240; 800 x 400 in 1024 x
// 1024 is 512 high at y = 256.
TEST_P(D3D11ScaledPresentTest, FramesOfAnotherSizeAreResolvedAndScaledIntoTheWindow)
{
    ASSERT_NE(nullptr, MakeDevice());
    const ScaledCase& c = GetParam();
    int antiAliasing = c.wanted;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, TestWindow(), c.windowWidth, c.windowHeight, c.renderWidth, c.renderHeight, 60, true, false, 1,
                                  antiAliasing));
    EXPECT_EQ(c.samples, antiAliasing);
    const DXGI_SWAP_CHAIN_DESC desc = ChainDesc();
    EXPECT_EQ(1u, desc.SampleDesc.Count);
    EXPECT_EQ(static_cast<UINT>(c.windowWidth), desc.BufferDesc.Width);
    EXPECT_EQ(static_cast<UINT>(c.windowHeight), desc.BufferDesc.Height);

    const RenderSurfaceD3D11& frame = static_cast<const RenderSurfaceD3D11&>(*m_Device->GetBackBufferColorSurface().object);
    // With differing sizes the back-buffer surface is the frame being rendered and the present
    // surface wraps the swap chain's buffer; the texture comparisons below tell the two apart.
    const RenderSurfaceD3D11& window = static_cast<const RenderSurfaceD3D11&>(*m_Device->GetPresentColorSurface().object);
    EXPECT_EQ(c.renderWidth, frame.width);
    EXPECT_EQ(c.renderHeight, frame.height);
    EXPECT_EQ(c.samples, frame.samples);
    EXPECT_EQ(c.samples, m_Device->GetBackBufferDepthSurface().object->samples);
    EXPECT_EQ(c.windowWidth, window.width);
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(S_OK, GetD3D11SwapChain()->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
    EXPECT_EQ(buffer, window.texture);
    EXPECT_NE(buffer, frame.texture);
    // GetBuffer added a reference. It is given back here because DXGI cannot resize a chain while
    // references to its buffers are outstanding.
    buffer->Release();

    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    // Counted after the clear, so the difference is what PresentFrame alone draws: one strip of
    // four vertices.
    const size_t drawsBefore = Record().draws.size();
    m_Device->PresentFrame();
    ASSERT_EQ(drawsBefore + 1, Record().draws.size());
    const SoftwareDraw& quad = Record().draws.back();
    EXPECT_EQ(4u, quad.count);
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, quad.topology);
    EXPECT_EQ(FindSurfaceView(window, 0), quad.renderTarget);
    EXPECT_FLOAT_EQ(static_cast<float>(c.x), quad.viewport.TopLeftX);
    EXPECT_FLOAT_EQ(static_cast<float>(c.y), quad.viewport.TopLeftY);
    EXPECT_FLOAT_EQ(static_cast<float>(c.width), quad.viewport.Width);
    EXPECT_FLOAT_EQ(static_cast<float>(c.height), quad.viewport.Height);
    if (c.samples > 1)
    {
        // The samples' mean: round(x * 255) of the clear, 51, 102, 153, 255.
        EXPECT_EQ(1, Record().CallCount("ResolveSubresource"));
        // A multisampled frame is first resolved into this surface, and the quad samples the
        // resolved texture instead of the frame.
        const RenderSurfaceD3D11& resolved = static_cast<const RenderSurfaceD3D11&>(*m_Device->GetResolveColorSurface().object);
        EXPECT_EQ(resolved.srv, quad.pixelResource);
        const std::vector<uint8_t>& texels = *GetSoftwareTextureBytes(resolved.texture, 0);
        ASSERT_EQ(static_cast<size_t>(c.renderWidth) * c.renderHeight * 4, texels.size());
        // The clear is uniform, so the last texel is enough to show that the resolve reached the
        // far corner.
        EXPECT_EQ(std::vector<uint8_t>({51, 102, 153, 255}), std::vector<uint8_t>(texels.end() - 4, texels.end()));
    }
    else
    {
        // A frame with one sample needs no resolve: no such surface is made and the quad reads the
        // frame's texture directly.
        EXPECT_EQ(nullptr, m_Device->GetResolveColorSurface().object);
        EXPECT_EQ(frame.srv, quad.pixelResource);
    }
    EXPECT_EQ(0, Record().refusedCalls);
    // The window shows the swap chain's buffer at its own size; the frame is bound again, so a
    // screenshot reads the frame at the rendering size.
    EXPECT_EQ(static_cast<UINT>(c.windowWidth), Presented().width);
    // Direct3D 11 does not allow a texture to be read by a shader while it is a render target, so
    // slot 0 has to be empty once the frame is bound again.
    EXPECT_EQ(nullptr, Record().shaderResources[kSoftwarePS][0]);
    uint8_t shot[4];
    ASSERT_TRUE(m_Device->CaptureScreenshot(c.renderWidth - 1, c.renderHeight - 1, 1, 1, shot));
    EXPECT_EQ(std::vector<uint8_t>({51, 102, 153, 255}), std::vector<uint8_t>(shot, shot + 4));
    // Column renderWidth is one past the frame's last. With 1280 in a 1920 window it would lie
    // inside the window, so the refusal shows that the frame's bounds count.
    EXPECT_FALSE(m_Device->CaptureScreenshot(c.renderWidth, 0, 1, 1, shot)) << "the frame's own bounds";
}

// The first two cases have equal shapes and fill the window, once with a resolve and once without;
// the third leaves bars at the sides, the fourth above and below.
INSTANTIATE_TEST_SUITE_P(Modes, D3D11ScaledPresentTest,
                         ::testing::Values(ScaledCase{1920, 1080, 1280, 720, 4, 4, 0, 0, 1920, 1080},
                                           ScaledCase{1024, 768, 640, 480, 1, 1, 0, 0, 1024, 768},
                                           ScaledCase{1920, 1080, 640, 480, 2, 2, 240, 0, 1440, 1080},
                                           ScaledCase{1024, 1024, 800, 400, 0, 1, 0, 256, 1024, 512}));

// Equal sizes draw straight into the swap chain's buffer, with its samples; sizes that differ
// again and a resized window keep the frame's size.
TEST_F(D3D11SwapChainTest, TheWindowsOwnSizeNeedsNoIntermediateSurface)
{
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 4;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, TestWindow(), 1280, 720, 1280, 720, 60, false, false, 1, antiAliasing));
    EXPECT_EQ(4u, ChainDesc().SampleDesc.Count);
    EXPECT_EQ(nullptr, m_Device->GetPresentColorSurface().object);
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(S_OK, GetD3D11SwapChain()->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
    EXPECT_EQ(buffer, static_cast<const RenderSurfaceD3D11&>(*m_Device->GetBackBufferColorSurface().object).texture);
    buffer->Release();
    const size_t drawsBefore = Record().draws.size();
    m_Device->PresentFrame();
    // No quad is drawn, as the frame is already in the chain's buffer.
    EXPECT_EQ(drawsBefore, Record().draws.size());

    antiAliasing = 1;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, TestWindow(), 1280, 720, 640, 360, 60, true, false, 1, antiAliasing));
    // Only the window's side follows the resize: buffer and present surface become 1600 wide,
    // while colour and depth stay 640 x 360. Both shapes are 16:9, so the present rectangle spans
    // the full 1600.
    ResizeD3D11SwapChain(*m_Device, 1600, 900);
    EXPECT_EQ(1600u, ChainDesc().BufferDesc.Width);
    EXPECT_EQ(1600, m_Device->GetPresentColorSurface().object->width);
    EXPECT_EQ(640, m_Device->GetBackBufferColorSurface().object->width);
    EXPECT_EQ(360, m_Device->GetBackBufferDepthSurface().object->height);
    EXPECT_EQ(1600, m_Device->GetPresentRect().width);
    // Returning to equal sizes must drop the present surface, or frames would still take the
    // detour through a quad.
    ASSERT_TRUE(Mode(800, 600, antiAliasing));
    EXPECT_EQ(nullptr, m_Device->GetPresentColorSurface().object);
    EXPECT_EQ(800, m_Device->GetBackBufferColorSurface().object->width);
}

// pollsUntilReady is how many times a frame's query answers "not ready"; a negative
// maxBufferedFrames leads to no waiting in the case below.
struct LatencyCase
{
    int maxBufferedFrames;
    int pollsUntilReady;
    int presents;
    int expectedSleeps;
};

class D3D11FrameLatencyTest : public D3D11SwapChainTest, public ::testing::WithParamInterface<LatencyCase>
{
};

// Each frame's event query needs the scripted number of "not ready" polls, each followed by a
// 1 ms sleep; only the frames beyond the maximum in flight are waited for.
TEST_P(D3D11FrameLatencyTest, PresentWaitsForFramesBeyondTheMaximum)
{
    ASSERT_NE(nullptr, MakeDevice());
    const LatencyCase& c = GetParam();
    int antiAliasing = 1;
    ASSERT_TRUE(Mode(64, 64, antiAliasing));
    // The script is set on the existing device and before the first present, so that each frame's
    // query follows it.
    SetSoftwareQueryPollsUntilReady(GetD3D11Device(), c.pollsUntilReady);
    m_Device->SetMaxBufferedFrames(c.maxBufferedFrames);
    for (int i = 0; i < c.presents; ++i)
        m_Device->PresentFrame();
    EXPECT_EQ(c.expectedSleeps, gSleeps);
    EXPECT_EQ(c.presents, Presented().presentCount);
}

// With maximum 0 each of 3 presents waits for its own frame, 3 * 3 = 9 sleeps. With 2, the third
// present waits for the first frame only, 3 sleeps, and two presents wait for none. A query that
// is ready at once costs no sleep. The last case shows the bound: after 1000 sleeps the wait is
// given up and the frame still counts as presented.
INSTANTIATE_TEST_SUITE_P(Limits, D3D11FrameLatencyTest,
                         ::testing::Values(LatencyCase{0, 3, 3, 9}, LatencyCase{2, 3, 3, 3}, LatencyCase{2, 3, 2, 0},
                                           LatencyCase{-1, 3, 4, 0}, LatencyCase{1, 0, 5, 0}, LatencyCase{0, 2000, 1, 1000}));

TEST_F(D3D11SwapChainTest, ForcedGpusTakeTurnsWithEachPresent)
{
    UseArguments({"-force-multigpu", "2"});
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 1;
    ASSERT_TRUE(Mode(64, 64, antiAliasing));
    std::vector<int> indices;
    for (int i = 0; i < 4; ++i)
    {
        // Read before the present, so the first entry is the starting GPU; each present then moves
        // on by one and wraps after 2, giving 0, 1, 0, 1.
        indices.push_back(m_Device->GetActiveGPUIndex());
        m_Device->PresentFrame();
    }
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), indices);
    EXPECT_EQ(2, m_Device->GetActiveGPUCount());
}
}
