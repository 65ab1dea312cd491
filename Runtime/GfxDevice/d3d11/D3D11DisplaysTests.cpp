#include "External/DXGI/DXGISwapChain.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
MonitorRecord Monitor(const char* name, RECT bounds, bool primary)
{
    const MonitorMode desktop = {bounds.right - bounds.left, bounds.bottom - bounds.top, 60, 32};
    return {name, bounds, {desktop}, desktop, primary};
}

// Two monitors side by side: the primary 1024 x 768, a second 1280 x 480 to its right.
class D3D11DisplaysTest : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = winutils::GetInstanceHandle();
        windowClass.lpszClassName = u"TolvaWndClass";
        ASSERT_NE(0, RegisterClassExW(&windowClass));
        m_Monitors = {Monitor("\\\\.\\DISPLAY1", {0, 0, 1024, 768}, true), Monitor("\\\\.\\DISPLAY2", {1024, 0, 2304, 480}, false)};
        SetMonitorTable(&m_Monitors);
        EnumerateDisplays();
        ASSERT_EQ(2, GetDisplayCount());
        UseMachine("two-adapters");
    }
    void TearDown() override
    {
        DestroyDevice();
        SetMonitorTable(nullptr);
        EnumerateDisplays();
        EXPECT_TRUE(UnregisterClassW(u"TolvaWndClass", winutils::GetInstanceHandle())) << "every display window is gone";
        D3D11DeviceTest::TearDown();
    }
    bool OpenWindow()
    {
        int antiAliasing = 1;
        return SetD3D11VideoMode(*m_Device, m_Window, 1024, 768, 1024, 768, 60, false, false, 1, antiAliasing);
    }

    std::vector<MonitorRecord> m_Monitors;
    HWND m_Window = reinterpret_cast<HWND>(&m_Monitors);        // the swap chain never looks into it
};

TEST_F(D3D11DisplaysTest, AnActivatedDisplayGetsAPopupWindowAndASwapChainOfItsSize)
{
    ASSERT_NE(nullptr, MakeDevice());
    ASSERT_TRUE(OpenWindow());
    EXPECT_FALSE(m_Device->SetDisplayTarget(1)) << "not open yet";
    ASSERT_TRUE(m_Device->ActivateDisplayOutput(1));
    const D3D11GfxDevice::DisplayEntry* display = m_Device->GetDisplay(1);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(display->window, GetDisplayInfo(1)->window);
    WCHAR title[64] = {};
    GetWindowTextW(display->window, title, 64);
    EXPECT_EQ(std::u16string(u"Tolva Secondary Display"), std::u16string(title));
    EXPECT_EQ(WS_POPUP | WS_VISIBLE, static_cast<DWORD>(GetWindowLongW(display->window, GWL_STYLE)) & (WS_POPUP | WS_VISIBLE));
    RECT rect = {};
    GetWindowRect(display->window, &rect);
    EXPECT_EQ(1024, rect.left);
    EXPECT_EQ(1280, rect.right - rect.left);
    EXPECT_EQ(480, rect.bottom - rect.top);
    DXGI_SWAP_CHAIN_DESC desc = {};
    ASSERT_EQ(S_OK, display->swapChain->GetDesc(&desc));
    EXPECT_EQ(1280u, desc.BufferDesc.Width);
    EXPECT_EQ(480u, desc.BufferDesc.Height);
    EXPECT_EQ(display->window, desc.OutputWindow);
    EXPECT_FALSE(m_Device->ActivateDisplay(1)) << "already open";

    // Drawn into, then presented with the player window: (0.2, 0.4, 0.6, 1) is 51, 102, 153, 255.
    ASSERT_TRUE(m_Device->SetDisplayTarget(1));
    // Its linear view, as sRGB writing is off.
    EXPECT_EQ(FindSurfaceView(*static_cast<const RenderSurfaceD3D11*>(display->color), 8), Record().renderTargets[0]);
    ASSERT_FALSE(Record().viewports.empty());
    EXPECT_FLOAT_EQ(1280.0f, Record().viewports[0].Width);
    // A camera binding "the back buffer" meanwhile binds the display's.
    GfxRenderTargetSetup setup = {};
    setup.colorCount = 1;
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    setup.flags = 4;
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(display->color, m_Device->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(display->depth, m_Device->GetActiveRenderDepthSurface().object);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    ASSERT_TRUE(m_Device->SetDisplayTarget(0));
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->GetActiveRenderColorSurface(0).object);
    EXPECT_FLOAT_EQ(1024.0f, Record().viewports[0].Width);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
    m_Device->PresentFrame();
    SoftwarePresentedFrame shown;
    ASSERT_TRUE(GetSoftwarePresentedFrame(display->swapChain, shown));
    EXPECT_EQ(1, shown.presentCount);
    EXPECT_EQ(0u, shown.lastSyncInterval);
    ASSERT_EQ(1280u * 480u * 4u, shown.rgba.size());
    EXPECT_EQ(std::vector<uint8_t>({51, 102, 153, 255}), std::vector<uint8_t>(shown.rgba.end() - 4, shown.rgba.end()));
    SoftwarePresentedFrame main;
    ASSERT_TRUE(GetSoftwarePresentedFrame(GetD3D11SwapChain(), main));
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 255}), std::vector<uint8_t>(main.rgba.begin(), main.rgba.begin() + 4));
    EXPECT_EQ(0, Record().refusedCalls);
}

TEST_F(D3D11DisplaysTest, DisplaysThatCannotBeShownStayClosed)
{
    ASSERT_NE(nullptr, MakeDevice());
    ASSERT_TRUE(OpenWindow());
    EXPECT_FALSE(m_Device->ActivateDisplay(0)) << "the player window";
    EXPECT_FALSE(m_Device->ActivateDisplay(2)) << "no such display";
    EXPECT_FALSE(m_Device->ActivateDisplay(-1));
    GetDisplayInfo(1)->valid = 0;
    EXPECT_FALSE(m_Device->ActivateDisplay(1)) << "not attached";
    GetDisplayInfo(1)->valid = 1;
    EXPECT_EQ(nullptr, m_Device->GetDisplay(1));

    // One adapter with one output: display 1 is beyond the outputs.
    DestroyDevice();
    UseMachine("default");
    ASSERT_NE(nullptr, MakeDevice());
    ASSERT_TRUE(OpenWindow());
    EXPECT_FALSE(m_Device->ActivateDisplay(1));
    EXPECT_EQ(nullptr, GetDisplayInfo(1)->window);
}
}
