/*
 * Runs the display functions of the Direct3D 9 device against a made-up monitor table and a
 * software machine, whose device record counts the presents. The fixture sets up monitors, window
 * class and texture id map before a test calls Make, and undoes them after the device is gone. The
 * tests cover activation and its refusals, drawing and presenting, and the loss and reset of the
 * device.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <vector>

namespace
{
// The Direct3D 9 device on two monitors side by side: display 0 the primary one, display 1 of
// 640 x 480 to its right; the display windows are of the player's class.
class D3D9DisplaysTest : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        const MonitorMode first = {800, 600, 60, 32};
        const MonitorMode second = {640, 480, 60, 32};
        // The rectangles hold edges, not sizes: the second monitor spans 800 to 1440, which is 640
        // pixels.
        const std::vector<MonitorRecord> monitors = {{"\\\\.\\DISPLAY1", {0, 0, 800, 600}, {first}, first, true},
                                                     {"\\\\.\\DISPLAY2", {800, 0, 1440, 480}, {second}, second, false}};
        SetMonitorTable(&monitors);
        EnumerateDisplays();
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"TolvaWndClass";
        // The class must be registered before any activation, because CreateWindowExW looks it up
        // by this name.
        ASSERT_NE(0, RegisterClassExW(&windowClass));
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        // The device goes first: its display windows belong to the class, and a class cannot be
        // unregistered while windows of it exist.
        if (m_Gfx != nullptr)
            TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        TextureIdMap::Uninitialize();
        EXPECT_TRUE(UnregisterClassW(u"TolvaWndClass", nullptr));
        SetMonitorTable(nullptr);
        EnumerateDisplays();
        // Make may have selected another machine profile, so the default one is put back for the
        // tests that follow.
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        SetSoftwareD3D9Machine(machine);
        D3D9RuntimeTest::TearDown();
    }
    void Make(const char* profile = "default")
    {
        UseMachine(profile);
        m_Gfx = static_cast<D3D9GfxDevice*>(CreateD3D9GfxDeviceImpl(false, nullptr, 8, 8));
        ASSERT_NE(nullptr, m_Gfx);
    }
    // The record is looked up through the current device on each call and dereferenced unchecked,
    // so Make has to come first.
    static const SoftwareD3D9DeviceRecord& Rec() { return *GetSoftwareD3D9DeviceRecord(GetD3DDevice()); }

    D3D9GfxDevice* m_Gfx = nullptr;
};

TEST_F(D3D9DisplaysTest, ASecondDisplayGetsAWindowOverItsMonitorOnce)
{
    Make();
    ASSERT_EQ(2, GetDisplayCount());
    EXPECT_FALSE(m_Gfx->ActivateDisplay(0));    // the main window's
    EXPECT_FALSE(m_Gfx->ActivateDisplay(2));
    EXPECT_FALSE(m_Gfx->SetDisplayTarget(1));   // not active yet
    ASSERT_TRUE(m_Gfx->ActivateDisplayOutput(GetDisplayInfo(1)->outputIndex));
    HWND window = GetDisplayInfo(1)->window;
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    WCHAR title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::u16string(u"Tolva Secondary Display"), std::u16string(title));
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(800, bounds.left);
    EXPECT_EQ(640, bounds.right - bounds.left);
    EXPECT_FALSE(m_Gfx->ActivateDisplay(1));    // once only

    TOLVA_DELETE(m_Gfx, kMemGfxDevice);
    // Clearing the pointer keeps TearDown from deleting the device a second time.
    m_Gfx = nullptr;
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(D3D9DisplaysTest, AnUnattachedDisplayIsNotActivated)
{
    Make();
    // The display stays in the table but is marked as not valid, which ActivateDisplay must refuse
    // before it makes a window.
    GetDisplayInfo(1)->valid = 0;
    EXPECT_FALSE(m_Gfx->ActivateDisplay(1));
    EXPECT_EQ(nullptr, GetDisplayInfo(1)->window);
}

TEST_F(D3D9DisplaysTest, CamerasDrawIntoTheDisplayWhichPresentsWithTheFrame)
{
    Make();
    ASSERT_TRUE(m_Gfx->ActivateDisplay(1));
    ASSERT_TRUE(m_Gfx->SetDisplayTarget(1));
    EXPECT_EQ(640, m_Gfx->GetViewport().width);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Gfx->Clear(kGfxClearColor | kGfxClearDepth, green, 1.0f, 0);
    std::vector<uint8_t> pixels(640 * 480 * 4, 0);
    ASSERT_TRUE(m_Gfx->CaptureScreenshot(0, 0, 640, 480, pixels.data()));
    // Captured rows run from the bottom up, so the last four bytes are the top right pixel, here
    // opaque green in RGBA order.
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), std::vector<uint8_t>(pixels.end() - 4, pixels.end()));
    ASSERT_TRUE(m_Gfx->SetDisplayTarget(0));
    EXPECT_EQ(m_Gfx->GetBackBufferColorSurface().object, m_Gfx->GetActiveRenderColorSurface(0).object);
    // Make creates the main back buffer at 8 x 8, so the width tells it apart from the 640 of the
    // display.
    EXPECT_EQ(8, m_Gfx->GetViewport().width);
    // The display is left bound on purpose, to show that PresentFrame returns to the main back
    // buffer.
    ASSERT_TRUE(m_Gfx->SetDisplayTarget(1));
    m_Gfx->PresentFrame();
    EXPECT_EQ(1, Rec().additionalPresents);
    EXPECT_EQ(1, Rec().presents);
    EXPECT_EQ(m_Gfx->GetBackBufferColorSurface().object, m_Gfx->GetActiveRenderColorSurface(0).object);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(D3D9DisplaysTest, TheDisplaysSwapChainGoesForAResetAndComesBack)
{
    Make("lose-at-frame-3");
    ASSERT_TRUE(m_Gfx->ActivateDisplay(1));
    // PresentFrame returns early on a lost device, so the loop may run past the frame of the loss.
    for (int frame = 0; frame < 4; ++frame)
        m_Gfx->PresentFrame();
    ASSERT_FALSE(m_Gfx->IsValidState());
    ASSERT_TRUE(m_Gfx->HandleInvalidState());
    EXPECT_TRUE(m_Gfx->SetDisplayTarget(1));
    EXPECT_TRUE(IsWindow(GetDisplayInfo(1)->window));
    // Display 1 is still the bound target here, so the reset also has to unbind its surfaces
    // before it releases them.
    ASSERT_TRUE(SetD3D9VideoMode(*m_Gfx, nullptr, 16, 8, 16, 8, 0, false, 0, 0));
    EXPECT_TRUE(m_Gfx->SetDisplayTarget(1));
    EXPECT_TRUE(Errors().empty());
}
}
