/*
 * Exercises the display window functions directly, with real windows and contexts but no OpenGL
 * device. The fixture itself creates the master context and sizes the table once the displays are
 * enumerated. Tests then open display 1, switch to it, present or close, and compare the current
 * SDL context and the records with what is expected. A null device that remembers its viewport
 * shows what size was set.
 */
#include "PlatformDependent/WinPlayer/SecondaryDisplays.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"

namespace
{
const WCHAR kClassName[] = u"TolvaWndClass";

// Keeps the viewport it is given.
class ViewportDevice : public GfxNullDevice
{
public:
    void    SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    // A size neither monitor has, so an untouched viewport can be told from one that was set.
    RectInt m_Viewport = RectInt(0, 0, 1, 1);
};

// Real windows and contexts, with two monitors side by side (display 0 the primary one).
class SecondaryDisplaysTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        ASSERT_TRUE(StartSDLMessagePump(SDL_WINDOW_OPENGL));
        const MonitorMode mode = { 640, 480, 60, 32 };
        const std::vector<MonitorRecord> monitors = { { "\\\\.\\DISPLAY1", { 0, 0, 640, 480 }, { mode }, mode, true },
                                                      { "\\\\.\\DISPLAY2", { 640, 0, 1280, 480 }, { mode }, mode, false } };
        SetMonitorTable(&monitors);
        EnumerateDisplays();
        // The master context comes before a display is opened, because each display's context
        // shares its objects.
        ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
        ASSERT_NE(0, winutils::RegisterWindowClass(kClassName, &DefWindowProcW, CS_OWNDC));
        ResizeSecondaryDisplayTable();
    }
    void TearDown() override
    {
        // Windows close before their class is unregistered and before the master context they
        // share with is destroyed.
        CloseSecondaryDisplayWindows(GetSecondaryDisplayTable());
        GetSecondaryDisplayTable().clear();
        UnregisterWindowClass(kClassName);
        DestroyMasterGLContext();
        SetMonitorTable(nullptr);
        EnumerateDisplays();
        StopSDLMessagePump();
        OffscreenGLTest::TearDown();
    }
};
}

TEST_F(SecondaryDisplaysTest, AFurtherDisplayGetsAWindowAndAContextOnce)
{
    ASSERT_EQ(2u, GetSecondaryDisplayTable().size());
    EXPECT_FALSE(OpenSecondaryDisplayWindow(0)) << "display 0 is active already";
    ASSERT_TRUE(OpenSecondaryDisplayWindow(1));
    // The reference stays valid because nothing resizes the table during the test.
    const SecondaryDisplayWindow& record = GetSecondaryDisplayTable()[1];
    ASSERT_NE(nullptr, record.window);
    ASSERT_NE(nullptr, record.context);
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext()) << "drawing goes on in the main context";
    EXPECT_EQ(640, record.width);
    EXPECT_EQ(record.window, GetDisplayInfo(1)->window);
    EXPECT_TRUE(IsWindowVisible(record.window));
    RECT rect = {};
    GetWindowRect(record.window, &rect);
    // The second monitor starts at x 640, and the popup is placed exactly at its left edge.
    EXPECT_EQ(640, rect.left);
    EXPECT_FALSE(OpenSecondaryDisplayWindow(1)) << "a window is open already";
    // The table holds records 0 and 1 only, so index 2 has none.
    EXPECT_FALSE(OpenSecondaryDisplayWindow(2));
}

TEST_F(SecondaryDisplaysTest, DrawingSwitchesToADisplayAndPresentingReturnsToTheMainContext)
{
    ASSERT_TRUE(OpenSecondaryDisplayWindow(1));
    const SecondaryDisplayWindow& record = GetSecondaryDisplayTable()[1];
    ViewportDevice device;
    EXPECT_FALSE(MakeSecondaryDisplayCurrent(device, 0)) << "no window for display 0";
    // The refused call has not touched the viewport.
    EXPECT_EQ(RectInt(0, 0, 1, 1), device.GetViewport());
    ASSERT_TRUE(MakeSecondaryDisplayCurrent(device, 1));
    EXPECT_EQ(record.context->context, SDL_GL_GetCurrentContext());
    EXPECT_EQ(RectInt(0, 0, 640, 480), device.GetViewport());
    PresentSecondaryDisplays();
    EXPECT_EQ(GetMainGLContext()->context, SDL_GL_GetCurrentContext());
}

TEST_F(SecondaryDisplaysTest, PresentingWithNoDisplayOpenSwitchesNoContext)
{
    ASSERT_TRUE(OpenSecondaryDisplayWindow(1));
    ViewportDevice device;
    ASSERT_TRUE(MakeSecondaryDisplayCurrent(device, 1));
    // The display's own context, which presenting would replace with the main one if it counted
    // the record as open.
    const SDL_GLContext display = SDL_GL_GetCurrentContext();
    const HWND window = GetSecondaryDisplayTable()[1].window;
    GetSecondaryDisplayTable()[1].window = nullptr;   // seen as closed
    PresentSecondaryDisplays();
    EXPECT_EQ(display, SDL_GL_GetCurrentContext());
    // Put back so that TearDown finds the window and destroys it.
    GetSecondaryDisplayTable()[1].window = window;
}

TEST_F(SecondaryDisplaysTest, ClosingDestroysEveryOpenWindowAndContextAndKeepsTheRecords)
{
    ASSERT_TRUE(OpenSecondaryDisplayWindow(1));
    // Copied, as closing nulls the record's handle.
    const HWND window = GetSecondaryDisplayTable()[1].window;
    CloseSecondaryDisplayWindows(GetSecondaryDisplayTable());
    ASSERT_EQ(2u, GetSecondaryDisplayTable().size());
    for (const SecondaryDisplayWindow& record : GetSecondaryDisplayTable())
    {
        EXPECT_EQ(nullptr, record.window);
        EXPECT_EQ(nullptr, record.context);
    }
    // Closing clears the handles but leaves the size.
    EXPECT_EQ(640, GetSecondaryDisplayTable()[1].width);
    EXPECT_FALSE(IsWindow(window));
    CloseSecondaryDisplayWindows(GetSecondaryDisplayTable());   // all closed: nothing happens
}
