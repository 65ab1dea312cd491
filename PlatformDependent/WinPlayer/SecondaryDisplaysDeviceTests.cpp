/*
 * Runs the legacy OpenGL device against real secondary windows and checks activation, drawing
 * targets, presenting and destruction by reading pixels and the current SDL context. Each test
 * starts with a device already made and two records in the table. The operations are handed over
 * before the device is created, which is how that device comes to size the table. Clearing in
 * different colours shows which back buffer was drawn to.
 */
#include "PlatformDependent/WinPlayer/SecondaryDisplays.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/DisplayWindowsGL.h"
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

namespace
{
// Must equal the class name SecondaryDisplays.cpp passes to CreateWindowExW, or no display window
// opens.
const WCHAR kDisplayWindowClass[] = u"TolvaWndClass";
const float kBlue[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
const float kRed[4] = { 1.0f, 0.0f, 0.0f, 1.0f };

// The legacy device as the player makes it, with the player's display windows handed to it, on
// two monitors side by side (display 0 the primary one, the second 640 x 480).
class SecondaryDisplaysDeviceTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        ASSERT_TRUE(StartSDLMessagePump(SDL_WINDOW_OPENGL));
        const MonitorMode first = { 800, 600, 60, 32 };
        const MonitorMode second = { 640, 480, 60, 32 };
        // The second rectangle runs from x 800 to 1440, which makes the 640 x 480 the tests
        // expect.
        const std::vector<MonitorRecord> monitors = { { "\\\\.\\DISPLAY1", { 0, 0, 800, 600 }, { first }, first, true },
                                                      { "\\\\.\\DISPLAY2", { 800, 0, 1440, 480 }, { second }, second, false } };
        SetMonitorTable(&monitors);
        // Enumerated before the device exists, because the table gets one record per display
        // found.
        EnumerateDisplays();
        ASSERT_NE(0, winutils::RegisterWindowClass(kDisplayWindowClass, &DefWindowProcW, CS_OWNDC));
        SetGLDisplayWindowOperations(&GetSecondaryDisplayOperations());
        TextureIdMap::Initialize();
        MakeDevice();
    }
    void TearDown() override
    {
        // The device goes first, while its operations are still set, so that it closes its
        // windows; a window class cannot be unregistered while windows of it exist.
        DestroyDevice();
        TextureIdMap::Uninitialize();
        SetGLDisplayWindowOperations(nullptr);
        GetSecondaryDisplayTable().clear();
        UnregisterWindowClass(kDisplayWindowClass);
        SetMonitorTable(nullptr);
        EnumerateDisplays();
        StopSDLMessagePump();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGL() = m_SavedCapsGL;
        OffscreenGLTest::TearDown();
    }
    void MakeDevice()
    {
        m_Device = static_cast<GLGfxDevice*>(CreateGLGfxDevice());
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
    }
    void DestroyDevice()
    {
        // Unset before the delete so the global never points at a destroyed device. A second call,
        // as from TearDown after a test that destroyed it, deletes null, which does nothing.
        SetGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
    }
    // The pixel at (x, y) of the current target, as the device reads it back.
    std::array<uint8_t, 4> PixelAt(int x, int y)
    {
        std::array<uint8_t, 4> pixel = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, pixel.data()));
        return pixel;
    }
    const SecondaryDisplayWindow& Record(int index) { return GetSecondaryDisplayTable()[static_cast<size_t>(index)]; }

    GLGfxDevice* m_Device = nullptr;
    // Copied when the fixture is constructed, before SetUp makes a device, so TearDown can put the
    // earlier values back.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGL m_SavedCapsGL = GetGraphicsCapsGL();
};

typedef std::array<uint8_t, 4> Pixel;
}

TEST_F(SecondaryDisplaysDeviceTest, TheDeviceHasARecordPerDisplayAndOpensAWindowOnAFurtherOne)
{
    ASSERT_EQ(2u, GetSecondaryDisplayTable().size());
    EXPECT_EQ(nullptr, Record(1).window);
    EXPECT_FALSE(m_Device->ActivateDisplayOutput(0)) << "display 0 shows the main window";
    ASSERT_TRUE(m_Device->ActivateDisplayOutput(1));
    ASSERT_NE(nullptr, Record(1).window);
    ASSERT_NE(nullptr, Record(1).context);
    EXPECT_EQ(640, Record(1).width);
    EXPECT_EQ(480, Record(1).height);
    EXPECT_FALSE(m_Device->ActivateDisplay(1)) << "open already";
    EXPECT_FALSE(m_Device->ActivateDisplay(2)) << "no third display";
}

TEST_F(SecondaryDisplaysDeviceTest, ADisplayTargetDrawsIntoThatDisplaysBackBufferAndDisplayZeroIntoTheMainOne)
{
    ASSERT_TRUE(m_Device->ActivateDisplay(1));
    EXPECT_FALSE(m_Device->SetDisplayTarget(2));
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext()) << "a refused target changes nothing";
    // Blue goes into the main back buffer and is looked for again after the red clear on display
    // 1.
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);

    ASSERT_TRUE(m_Device->SetDisplayTarget(1));
    EXPECT_EQ(1, m_Device->GetDisplayTarget());
    EXPECT_EQ(Record(1).context->context, SDL_GL_GetCurrentContext());
    EXPECT_EQ(RectInt(0, 0, 640, 480), m_Device->GetViewport());
    EXPECT_TRUE(m_Device->GetActiveRenderColorSurface(0).object->backBuffer);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ((Pixel{ 255, 0, 0, 255 }), PixelAt(600, 400));

    ASSERT_TRUE(m_Device->SetDisplayTarget(0));
    EXPECT_EQ(0, m_Device->GetDisplayTarget());
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext());
    EXPECT_EQ((Pixel{ 0, 0, 255, 255 }), PixelAt(10, 10)) << "the display's clear stays on the display";
}

TEST_F(SecondaryDisplaysDeviceTest, PresentingShowsTheDisplaysAndEndsOnTheMainContext)
{
    ASSERT_TRUE(m_Device->ActivateDisplay(1));
    ASSERT_TRUE(m_Device->SetDisplayTarget(1));
    // Starts with display 1 as target, so the checks below show that presenting itself resets it
    // to 0.
    m_Device->PresentFrame();
    EXPECT_EQ(0, m_Device->GetDisplayTarget());
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext());
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
    EXPECT_EQ((Pixel{ 0, 0, 255, 255 }), PixelAt(10, 10));
}

TEST_F(SecondaryDisplaysDeviceTest, TheDeviceClosesEveryDisplayWindowWhenItGoesWhileDrawingToOne)
{
    ASSERT_TRUE(m_Device->ActivateDisplay(1));
    ASSERT_TRUE(m_Device->SetDisplayTarget(1));
    // Handles are kept aside because closing clears them in the record. The context pointer serves
    // only as a lookup key once the device is gone.
    const HWND window = Record(1).window;
    const GLContext* const context = Record(1).context;
    ASSERT_EQ(1u, GetGLContexts().count(Record(1).context));
    DestroyDevice();
    EXPECT_EQ(0u, GetGLContexts().count(const_cast<GLContext*>(context))) << "no longer a live context";
    EXPECT_EQ(nullptr, Record(1).window);
    EXPECT_EQ(nullptr, Record(1).context);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(2u, GetSecondaryDisplayTable().size()) << "the records stay";
}

TEST_F(SecondaryDisplaysDeviceTest, WithoutTheDisplayWindowsOnlyDisplayZeroIsThere)
{
    // The device from SetUp was made with the operations, so a new one is made without them. The
    // table is cleared by hand since closing keeps its records.
    DestroyDevice();
    SetGLDisplayWindowOperations(nullptr);
    GetSecondaryDisplayTable().clear();
    MakeDevice();
    EXPECT_TRUE(GetSecondaryDisplayTable().empty());
    EXPECT_FALSE(m_Device->ActivateDisplayOutput(1));
    EXPECT_FALSE(m_Device->SetDisplayTarget(1));
    EXPECT_TRUE(m_Device->SetDisplayTarget(0));
    // Presenting must work with no operations set.
    m_Device->PresentFrame();
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext());
}
