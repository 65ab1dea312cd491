#include "External/DXGI/DXGISwapChain.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

namespace
{
int gStereoWindowStandIn;
HWND StereoWindow()
{
    return reinterpret_cast<HWND>(&gStereoWindowStandIn);
}

// round(255 x) of the eyes' clears: the left eye (0.2, 0.4, 0.6, 1), the right eye (0.8, 0.6, 0, 1).
const float kLeftClear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
const float kRightClear[4] = {0.8f, 0.6f, 0.0f, 1.0f};
const std::vector<uint8_t> kLeftPixel = {51, 102, 153, 255};
const std::vector<uint8_t> kRightPixel = {204, 153, 0, 255};

class D3D11StereoTest : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        UseMachine("stereo");
        SetD3D11PresentSleep([](int) {});
    }
    void TearDown() override
    {
        DestroyDevice();
        SetD3D11PresentSleep(nullptr);
        D3D11DeviceTest::TearDown();
    }
    static DXGI_SWAP_CHAIN_DESC1 ChainDesc()
    {
        IDXGISwapChain1* chain1 = nullptr;
        DXGI_SWAP_CHAIN_DESC1 desc = {};
        EXPECT_EQ(S_OK, GetD3D11SwapChain()->QueryInterface(IID_IDXGISwapChain1, reinterpret_cast<void**>(&chain1)));
        if (chain1 != nullptr)
        {
            chain1->GetDesc1(&desc);
            chain1->Release();
        }
        return desc;
    }
    static ID3D11Resource* ChainBuffer()
    {
        ID3D11Texture2D* buffer = nullptr;
        EXPECT_EQ(S_OK, GetD3D11SwapChain()->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
        buffer->Release();  // the device holds it
        return buffer;
    }
    const RenderSurfaceD3D11& Eye(int eye) const
    {
        return static_cast<const RenderSurfaceD3D11&>(*m_Device->GetEyeColorSurface(eye).object);
    }
    void ClearEyes()
    {
        m_Device->SetStereoTarget(1);
        m_Device->Clear(kGfxClearColor, kRightClear, 1.0f, 0);
        m_Device->SetStereoTarget(0);
        m_Device->Clear(kGfxClearColor, kLeftClear, 1.0f, 0);
    }
    // Every pixel of an image is the one pixel.
    static bool AllPixels(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& pixel)
    {
        for (size_t i = 0; i + 4 <= rgba.size(); i += 4)
        {
            if (!std::equal(pixel.begin(), pixel.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i)))
                return false;
        }
        return !rgba.empty();
    }
};

struct StereoCase
{
    int windowWidth, windowHeight, renderWidth, renderHeight, wanted;
    int samples;            // of each eye's frame
    bool ownTextures;       // each eye renders into a texture of its own
    int resolves, quads;    // at each present
};

class D3D11StereoModesTest : public D3D11StereoTest, public ::testing::WithParamInterface<StereoCase>
{
};

// A stereo mode is a flip-sequential chain of two buffers of two slices, one sample. A
// single-sampled eye of the window's size draws into its slice; a multisampled one renders into a
// texture of its own resolved into the slice; an eye of another size is (resolved and) scaled in.
TEST_P(D3D11StereoModesTest, EachEyeGoesIntoItsSliceOfTheSwapChain)
{
    ASSERT_NE(nullptr, MakeDevice());
    const StereoCase& c = GetParam();
    int antiAliasing = c.wanted;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, StereoWindow(), c.windowWidth, c.windowHeight, c.renderWidth, c.renderHeight, 60, false, true, 1,
                                  antiAliasing));
    EXPECT_EQ(c.samples, antiAliasing);
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc();
    EXPECT_TRUE(desc.Stereo);
    EXPECT_EQ(2u, desc.BufferCount);
    EXPECT_EQ(DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL, desc.SwapEffect);
    EXPECT_EQ(1u, desc.SampleDesc.Count);
    EXPECT_EQ(static_cast<UINT>(c.windowWidth), desc.Width);
    ASSERT_EQ(2, m_Device->GetBackBufferEyeCount());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->GetEyeColorSurface(0).object);
    EXPECT_EQ(nullptr, m_Device->GetEyeColorSurface(2).object);

    ID3D11Resource* buffer = ChainBuffer();
    for (int eye = 0; eye < 2; ++eye)
    {
        const RenderSurfaceD3D11& color = Eye(eye);
        EXPECT_EQ(c.renderWidth, color.width) << eye;
        EXPECT_EQ(c.samples, color.samples) << eye;
        EXPECT_EQ(c.samples, m_Device->GetEyeDepthSurface(eye).object->samples) << eye;
        EXPECT_NE(nullptr, static_cast<const RenderSurfaceD3D11&>(*m_Device->GetEyeDepthSurface(eye).object).dsv) << eye;
        const RenderSurfaceD3D11* present = static_cast<const RenderSurfaceD3D11*>(m_Device->GetEyePresentSurface(eye).object);
        EXPECT_EQ(c.ownTextures, present != nullptr) << eye;
        const RenderSurfaceD3D11& holder = present != nullptr ? *present : color;
        EXPECT_EQ(buffer, holder.texture) << eye;
        if (c.ownTextures)
        {
            EXPECT_NE(buffer, color.texture) << eye;
        }
        // The views are of the eye's slice.
        D3D11_RENDER_TARGET_VIEW_DESC view = {};
        FindSurfaceView(holder, 0)->GetDesc(&view);
        EXPECT_EQ(D3D11_RTV_DIMENSION_TEXTURE2DARRAY, view.ViewDimension) << eye;
        EXPECT_EQ(static_cast<UINT>(eye), view.FirstArraySlice) << eye;
        EXPECT_EQ(1u, view.ArraySize) << eye;
    }

    ClearEyes();
    const int resolvesBefore = Record().CallCount("ResolveSubresource");
    const size_t drawsBefore = Record().draws.size();
    m_Device->PresentFrame();
    EXPECT_EQ(c.resolves, Record().CallCount("ResolveSubresource") - resolvesBefore);
    ASSERT_EQ(drawsBefore + c.quads, Record().draws.size());
    for (int q = 0; q < c.quads; ++q)
    {
        const SoftwareDraw& quad = Record().draws[drawsBefore + q];
        EXPECT_EQ(4u, quad.count);
        EXPECT_EQ(FindSurfaceView(static_cast<const RenderSurfaceD3D11&>(*m_Device->GetEyePresentSurface(q).object), 0), quad.renderTarget)
            << "eye " << q << " is scaled into its own slice";
    }
    EXPECT_EQ(0, Record().refusedCalls);
    SoftwarePresentedFrame frame;
    ASSERT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), frame));
    EXPECT_EQ(1, frame.presentCount);
    ASSERT_EQ(frame.rgba.size(), frame.rightRgba.size());
    if (c.quads == 0)
    {
        // The eyes' own pixels (the samples' mean of a clear is the clear) in their slices.
        EXPECT_TRUE(AllPixels(frame.rgba, kLeftPixel));
        EXPECT_TRUE(AllPixels(frame.rightRgba, kRightPixel));
    }

    // After the present eye 0 is bound; each eye reads back its own pixels.
    uint8_t shot[4];
    ASSERT_TRUE(m_Device->CaptureScreenshot(c.renderWidth - 1, 0, 1, 1, shot));
    EXPECT_EQ(kLeftPixel, std::vector<uint8_t>(shot, shot + 4));
    m_Device->SetStereoTarget(1);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, c.renderHeight - 1, 1, 1, shot));
    EXPECT_EQ(kRightPixel, std::vector<uint8_t>(shot, shot + 4));
}

INSTANTIATE_TEST_SUITE_P(Modes, D3D11StereoModesTest,
                         ::testing::Values(StereoCase{1280, 720, 1280, 720, 1, 1, false, 0, 0},
                                           StereoCase{1280, 720, 1280, 720, 2, 2, true, 2, 0},
                                           StereoCase{640, 480, 640, 480, 4, 4, true, 2, 0},
                                           StereoCase{1920, 1080, 1280, 720, 4, 4, true, 2, 2},
                                           StereoCase{1024, 768, 640, 480, 1, 1, true, 0, 2}));

// While the right eye renders, a target naming the back buffer is that eye's; a mono mode has no
// right eye to select.
TEST_F(D3D11StereoTest, TheBackBufferIsTheSelectedEyes)
{
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 1;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, StereoWindow(), 320, 240, 320, 240, 60, false, true, 1, antiAliasing));
    m_Device->SetStereoTarget(1);
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(&Eye(1), m_Device->GetActiveRenderColorSurface(0).object);
    m_Device->Clear(kGfxClearColor, kRightClear, 1.0f, 0);
    m_Device->SetStereoTarget(0);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(&Eye(0), m_Device->GetActiveRenderColorSurface(0).object);
    m_Device->Clear(kGfxClearColor, kLeftClear, 1.0f, 0);
    m_Device->PresentFrame();
    SoftwarePresentedFrame frame;
    ASSERT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), frame));
    EXPECT_TRUE(AllPixels(frame.rgba, kLeftPixel));
    EXPECT_TRUE(AllPixels(frame.rightRgba, kRightPixel));

    // Back to one eye: a new chain of one buffer; eye 1 is refused and eye 0 stays bound.
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, StereoWindow(), 320, 240, 320, 240, 60, false, false, 1, antiAliasing));
    EXPECT_FALSE(ChainDesc().Stereo);
    EXPECT_EQ(DXGI_SWAP_EFFECT_DISCARD, ChainDesc().SwapEffect);
    EXPECT_EQ(1, m_Device->GetBackBufferEyeCount());
    EXPECT_EQ(nullptr, m_Device->GetEyeColorSurface(1).object);
    m_Device->SetStereoTarget(1);
    EXPECT_EQ(1u, ErrorsContaining("d3d11: no eye 1 to render into"));
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->GetActiveRenderColorSurface(0).object);
    m_Device->PresentFrame();
    ASSERT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), frame));
    EXPECT_TRUE(frame.rightRgba.empty());
}

// A resized stereo window keeps its two eyes: both slices and both eyes take the new size.
TEST_F(D3D11StereoTest, ResizeKeepsBothEyes)
{
    ASSERT_NE(nullptr, MakeDevice());
    int antiAliasing = 1;
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, StereoWindow(), 320, 240, 320, 240, 60, false, true, 1, antiAliasing));
    ResizeD3D11SwapChain(*m_Device, 800, 600);
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc();
    EXPECT_TRUE(desc.Stereo);
    EXPECT_EQ(2u, desc.BufferCount);
    EXPECT_EQ(800u, desc.Width);
    for (int eye = 0; eye < 2; ++eye)
    {
        EXPECT_EQ(800, Eye(eye).width) << eye;
        EXPECT_EQ(600, m_Device->GetEyeDepthSurface(eye).object->height) << eye;
        EXPECT_EQ(ChainBuffer(), Eye(eye).texture) << eye;
    }
    ClearEyes();
    m_Device->PresentFrame();
    SoftwarePresentedFrame frame;
    ASSERT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), frame));
    EXPECT_EQ(800u * 600u * 4u, frame.rightRgba.size());
    EXPECT_TRUE(AllPixels(frame.rightRgba, kRightPixel));
}
}
