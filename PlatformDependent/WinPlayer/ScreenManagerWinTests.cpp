/*
 * Checks how ScreenManagerWin turns resolution, full-screen, cursor and sleep requests into window
 * styles, view rectangles, stored preferences and backend attempts, on a table of one 1920x1200
 * monitor. The main fixture joins one manager to in-memory preferences and a ScriptedBackend,
 * which notes the modes it is offered and refuses as many as the test asks for. A test sets the
 * failure count, calls the manager, then reads back the window, the preferences and the list of
 * attempts. Monitor table, graphics device and cursor clip are process-wide, so TearDown puts them
 * back. The SDL fixture runs without a backend and looks at the cursor lock alone.
 */
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"

#include "External/Win32/CursorClip.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/TestFixtures/DummySDLVideo.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"
#include "PlatformDependent/WinPlayer/TestFixtures/DeathTestChildren.h"
#include "PlatformDependent/WinPlayer/TestFixtures/MemoryPreferences.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Draws nothing, like its base, but names a real renderer, so a switch goes on to ask the backend
// for a window context. With a plain GfxNullDevice it does not, as NullDeviceScreenTest checks.
class OpenGLCoreDevice : public GfxNullDevice
{
public:
    GfxDeviceRenderer GetRenderer() const override { return kGfxRendererOpenGLCore; }
};

// Accepts an attempt only after failing the first ones; records every attempt.
class ScriptedBackend : public ScreenModeBackend
{
public:
    bool TryMode(GfxDeviceRenderer, const DisplayModeList&, ScreenModeAttempt& attempt) override
    {
        // Recorded before the verdict, so the count includes the current attempt: with m_Failures
        // at 1 the first call compares 1 > 1 and is refused, the second 2 > 1 and is accepted.
        // Clearing m_Attempts therefore starts the count of failures again.
        m_Attempts.push_back(attempt);
        return static_cast<int>(m_Attempts.size()) > m_Failures;
    }
    bool SetupWindowContext(HWND, int, int) override
    {
        ++m_Contexts;
        // Runs on the thread that called the switch, so it shows whether that thread held the real
        // device at this very moment.
        m_ContextsOnDeviceThread += IsRealGfxDeviceThread() ? 1 : 0;
        return m_ContextsWork;
    }

    // 0 accepts the first attempt; a number above what the manager would try, such as 100, refuses
    // them all, the final restoring attempt included.
    int m_Failures = 0;
    bool m_ContextsWork = true;
    // Counts the calls, whether or not m_ContextsWork lets them succeed.
    int m_Contexts = 0;
    int m_ContextsOnDeviceThread = 0;   // made while the calling thread owned the real device
    std::vector<ScreenModeAttempt> m_Attempts;
};

class ScreenManagerWinTest : public RecordingWindowTest
{
protected:
    void SetUp() override
    {
        RecordingWindowTest::SetUp();
        static const char* const kArguments[] = { "player" };
        // A bare program name, so the manager sees no switches.
        SetupArgv(1, kArguments);
        const MonitorMode desktop = { 1920, 1200, 60, 32 };
        const std::vector<MonitorRecord> monitors = {
            { "\\\\.\\DISPLAY1", { 0, 0, 1920, 1200 },
              { { 800, 600, 60, 32 }, { 1024, 768, 60, 32 }, { 1280, 720, 60, 32 }, { 1920, 1200, 60, 32 } }, desktop, true } };
        SetMonitorTable(&monitors);
        // The displays are read from the table just set, so this has to follow SetMonitorTable.
        // The place of a mode in that table is the modeIndex the tests expect: 800x600 is 0,
        // 1024x768 is 1, 1280x720 is 2 and 1920x1200 is 3.
        EnumerateDisplays();
        SetVirtualScreenRect({ 0, 0, 1920, 1200 });
        SetGfxDevice(&m_Device);
        m_Manager.reset(new ScreenManagerWin(m_Preferences, &m_Backend));
        m_Window = Make(WS_OVERLAPPEDWINDOW, nullptr, 640, 480);
        m_Manager->AttachWindow(m_Window);
        // With this off, a switch that cannot be made returns false and the test can look at what
        // was tried; with it on, the process exits, as AFailureAtStartUpIsFatal expects.
        m_Manager->SetSwitchFailureIsFatal(false);
        RECT client = {};
        GetClientRect(m_Window, &client);
        // A client rectangle starts at 0,0, so its right edge is its width. It is read from the
        // window instead of being assumed to be 640, because an overlapped window has a frame.
        m_ClientWidth = client.right;
        ASSERT_EQ(m_Manager->GetWidth(), m_ClientWidth);
    }
    void TearDown() override
    {
        // The manager goes first, while the device, the backend and the window it was given still
        // exist.
        m_Manager.reset();
        SetGfxDevice(nullptr);
        // The table is taken away before the displays are enumerated again; in the other order the
        // display list would still describe the test's monitor.
        SetMonitorTable(nullptr);
        EnumerateDisplays();
        ClipCursor(nullptr);
        RecordingWindowTest::TearDown();
    }

    OpenGLCoreDevice m_Device;
    MemoryPreferences m_Preferences;
    ScriptedBackend m_Backend;
    std::unique_ptr<ScreenManagerWin> m_Manager;
    HWND m_Window = nullptr;
    int m_ClientWidth = 0;
};
}

// The image grows by the smaller of the two ratios and is centred in what is left. 1280x720 on
// 1920x1200 gives 1.5 across and 1.67 down, so 1.5 wins: 1920x1080 with (1200 - 1080) / 2 = 60
// above. 1024x768 on 1920x1080 is held by the height, 1440 wide with 240 at the left.
TEST(ScreenLayoutTest, TheViewRectangleKeepsTheAspect)
{
    struct Case { int monitorWidth, monitorHeight, width, height; ViewRect expected; };
    const Case cases[] = {
        { 1920, 1200, 1280, 720, { 0, 60, 1920, 1080 } },
        { 1920, 1080, 1024, 768, { 240, 0, 1440, 1080 } },
        { 1920, 1080, 1280, 720, { 0, 0, 1920, 1080 } },
    };
    for (const Case& c : cases)
    {
        const ViewRect view = FitViewRect(c.monitorWidth, c.monitorHeight, c.width, c.height);
        EXPECT_EQ(view.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(view.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(view.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(view.height, c.expected.height) << c.width << "x" << c.height;
    }
}

// 0x00CA0000 is WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX: the overlapped style without the sizing
// frame and the maximize box, for a window that must not be resized. Full screen wins over
// resizable, and unrelated bits such as WS_CLIPCHILDREN survive. WS_VISIBLE is carried over from
// the current style, except that the multi case sets it even when it was absent.
TEST(ScreenLayoutTest, WindowStyles)
{
    struct Case { DWORD current; bool fullscreen, resizable, popup, multi; DWORD expected; };
    const Case cases[] = {
        { WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, false, false, false, 0x00CA0000 | WS_VISIBLE },
        { WS_POPUP | WS_VISIBLE, false, true, false, false, WS_OVERLAPPEDWINDOW | WS_VISIBLE },
        { WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, true, false, false, false, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN },
        { WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, true, false, false, WS_POPUP | WS_VISIBLE },
        { WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, false, false, true, false, WS_POPUP },
        { WS_OVERLAPPEDWINDOW, false, false, false, true, WS_POPUP | WS_VISIBLE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenWindowStyle(c.current, c.fullscreen, c.resizable, c.popup, c.multi), c.expected) << std::hex << c.current;
}

TEST_F(ScreenManagerWinTest, AFullScreenWindowIsLetterBoxedAndTheStateSaved)
{
    ASSERT_TRUE(m_Manager->SwitchResolution(1280, 720, true, 0));
    EXPECT_TRUE(m_Manager->IsFullscreen());
    EXPECT_EQ(m_Manager->GetWidth(), 1280);
    EXPECT_EQ(m_Manager->GetWindowWidth(), 1920);
    // The bars of the layout test again: a 1920x1080 view in a 1200 high window starts at 60.
    EXPECT_EQ(m_Manager->GetViewRect().y, 60);
    EXPECT_NEAR(m_Manager->GetScaleX(), 0.6667f, 1e-4f);
    // The scale is taken against the view, not the window: 720 / 1080 = 0.6667, where the window's
    // height would give 720 / 1200 = 0.6.
    EXPECT_NEAR(m_Manager->GetScaleY(), 0.6667f, 1e-4f);
    ASSERT_EQ(m_Backend.m_Attempts.size(), 1u);
    EXPECT_EQ(m_Backend.m_Attempts[0].modeIndex, 2);
    EXPECT_EQ(m_Backend.m_Contexts, 1);
    RECT rect = {};
    GetWindowRect(m_Window, &rect);
    // The window covers the desktop although the image is 1280 wide; the view rectangle makes up
    // the difference.
    EXPECT_EQ(rect.right - rect.left, 1920);
    EXPECT_TRUE((GetWindowLongW(m_Window, GWL_STYLE) & WS_POPUP) != 0);
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionWidth, 0), 1280);
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionHeight, 0), 720);
    EXPECT_EQ(m_Preferences.GetInt(kPrefFullscreen, -1), 1);
    EXPECT_EQ(m_Preferences.GetInt(kPrefSelectMonitor, -1), 0);
    const Resolution current = m_Manager->GetCurrentResolution();
    EXPECT_EQ(current.width, 1280);
    // A rate of 0 was asked for, yet the current resolution carries the 60 of the monitor's mode.
    EXPECT_EQ(current.refreshRate, 60);
}

TEST_F(ScreenManagerWinTest, WithARenderThreadTheSwitchTakesTheDeviceForTheWindowsContexts)
{
    // The client device stands in front of a second OpenGLCoreDevice that belongs to a render
    // thread, so the test's thread no longer owns the real device. Window contexts have to be made
    // by the owner, hence the switch must take the device over and hand it back afterwards.
    GfxDevice* client = CreateGfxClientDeviceWithRealDevice(TOLVA_NEW(OpenGLCoreDevice, kMemGfxDevice)(), kGfxCreateThreaded);
    SetGfxDevice(client);
    EXPECT_FALSE(IsRealGfxDeviceThread());
    ASSERT_TRUE(m_Manager->SwitchResolution(1280, 720, true, 0));
    EXPECT_EQ(m_Backend.m_Contexts, 1);
    EXPECT_EQ(m_Backend.m_ContextsOnDeviceThread, 1);
    EXPECT_FALSE(IsRealGfxDeviceThread());  // the render thread has it back
    // The global device is pointed at the fixture's own before the client is deleted, so it does
    // not dangle. The threading mode is process-wide as well and is set back to direct for later
    // tests.
    SetGfxDevice(&m_Device);
    TOLVA_DELETE(client, kMemGfxDevice);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

TEST_F(ScreenManagerWinTest, RequestsAreClampedToTheScreen)
{
    // Each side is cut to the desktop: 5000 becomes 1920 and 4000 becomes 1200. The request still
    // succeeds.
    ASSERT_TRUE(m_Manager->SwitchResolution(5000, 4000, false, 0));
    EXPECT_EQ(m_Manager->GetWidth(), 1920);
    EXPECT_EQ(m_Manager->GetHeight(), 1200);
    EXPECT_FALSE(m_Manager->IsFullscreen());
    ASSERT_TRUE(m_Manager->SwitchResolution(800, 600, false, 0));
    RECT client = {};
    GetClientRect(m_Window, &client);
    // The requested size is that of the client area; the frame comes on top of it.
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(m_Preferences.GetInt(kPrefFullscreen, -1), 0);
    const Resolution current = m_Manager->GetCurrentResolution();
    EXPECT_EQ(current.width, 1920);     // windowed: the desktop
}

TEST_F(ScreenManagerWinTest, TheFallbackLoopGoesLowerThenWindowedThenGivesUp)
{
    // More failures than the manager has attempts, so the restoring attempt at the end is refused
    // too and the whole list of tries is on record.
    m_Backend.m_Failures = 100;
    EXPECT_FALSE(m_Manager->SwitchResolution(1280, 720, true, 0));
    // Full screen from the closest mode (2) down to 0, then windowed once at the initial index;
    // then the previous windowed mode is put back.
    ASSERT_GE(m_Backend.m_Attempts.size(), 4u);
    EXPECT_EQ(m_Backend.m_Attempts[0].modeIndex, 2);
    EXPECT_EQ(m_Backend.m_Attempts[1].modeIndex, 1);
    EXPECT_EQ(m_Backend.m_Attempts[2].modeIndex, 0);
    EXPECT_TRUE(m_Backend.m_Attempts[2].fullscreen);
    // The windowed try goes back to index 2, the closest mode, instead of staying at the 0 where
    // the full-screen tries ended.
    EXPECT_FALSE(m_Backend.m_Attempts[3].fullscreen);
    EXPECT_EQ(m_Backend.m_Attempts[3].modeIndex, 2);
    EXPECT_EQ(m_Backend.m_Attempts.back().width, m_ClientWidth);    // the restore
    // A context is set up only after a mode was accepted, so none was asked for here.
    EXPECT_EQ(m_Backend.m_Contexts, 0);
    const TolvaStr text = winutils::GetErrorText();
    EXPECT_NE(text.find("Switching to resolution 1280x720 failed, trying lower one"), TolvaStr::npos);
    EXPECT_NE(text.find("All resolution switches have failed"), TolvaStr::npos);
    EXPECT_NE(text.find("Screen: could not switch resolution (1280x720 fs=1 hz=0)"), TolvaStr::npos);
}

// Stereo is asked for only when the renderer presents it, the game wants it and the preference
// (on unless stored as 0) agrees; a refused stereo mode is tried again without.
TEST_F(ScreenManagerWinTest, StereoIsAskedForWhenRendererGameAndPreferenceAgree)
{
    LoadedManager<PlayerSettings> settings{ManagerContext::kPlayerSettings};
    const bool hadStereo = GetGraphicsCaps().hasStereo;
    struct Case { bool caps, game; int preference; bool stereo; };
    // -1 leaves the preference unset. That row has to come first, since the later rows store a
    // value that stays in m_Preferences for the rest of the test.
    const Case cases[] = { { true, true, -1, true }, { true, true, 1, true }, { true, true, 0, false }, { false, true, 1, false },
                           { true, false, 1, false } };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasStereo = c.caps;
        settings->m_Stereoscopic3D = c.game;
        if (c.preference >= 0)
            m_Preferences.SetInt(kPrefStereo, c.preference);
        // Leaves only this row's attempts, so index 0 is the first thing the switch asked for.
        m_Backend.m_Attempts.clear();
        EXPECT_TRUE(m_Manager->SwitchResolution(800, 600, false, 0));
        ASSERT_FALSE(m_Backend.m_Attempts.empty());
        EXPECT_EQ(c.stereo, m_Backend.m_Attempts[0].stereo) << c.caps << c.game << c.preference;
        EXPECT_EQ(c.stereo, m_Manager->IsStereoscopic()) << c.caps << c.game << c.preference;
    }
    GetGraphicsCaps().hasStereo = true;
    settings->m_Stereoscopic3D = true;
    m_Backend.m_Attempts.clear();
    // The last row stored 1, so stereo is asked for again; the cleared list makes the single
    // failure hit this first attempt. The second has the same size but no stereo, and the manager
    // reports what was accepted, not what was asked.
    m_Backend.m_Failures = 1;
    EXPECT_TRUE(m_Manager->SwitchResolution(800, 600, false, 0));
    ASSERT_EQ(2u, m_Backend.m_Attempts.size());
    EXPECT_TRUE(m_Backend.m_Attempts[0].stereo);
    EXPECT_FALSE(m_Backend.m_Attempts[1].stereo);
    EXPECT_FALSE(m_Manager->IsStereoscopic());
    // The capabilities are global and outlive the test.
    GetGraphicsCaps().hasStereo = hadStereo;
}

TEST_F(ScreenManagerWinTest, AFailureAtStartUpIsFatal)
{
    m_Manager->SetSwitchFailureIsFatal(true);
    // The mode itself is accepted, as m_Failures is 0; what fails is the window context.
    m_Backend.m_ContextsWork = false;
    winutils::SetDialogsSuppressed(true);
    // A new process: a forked child of a process that ran threads would report their exit records as leaks.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the test program afresh and runs this test up to the
    // statement, so everything above is executed there too. The flag is global and is put back
    // below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DeathTestChildrenWithoutSymbolization children;
    EXPECT_EXIT(m_Manager->SwitchResolution(800, 600, false, 0), ::testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ScreenManagerWinTest, ASecondAttemptSucceedsAtALowerMode)
{
    m_Backend.m_Failures = 1;
    ASSERT_TRUE(m_Manager->SwitchResolution(1280, 720, true, 0));
    ASSERT_EQ(m_Backend.m_Attempts.size(), 2u);
    // The closest mode 2 was refused, so full screen is kept at the next lower one, 1024x768.
    EXPECT_EQ(m_Backend.m_Attempts[1].modeIndex, 1);
    EXPECT_TRUE(m_Manager->IsFullscreen());
}

TEST_F(ScreenManagerWinTest, RequestsWaitForThePlayerLoop)
{
    // A request is only noted down; the size changes in ApplyRequestedResolution. That returns
    // true when there was something to apply and uses it up, so the second call returns false.
    m_Manager->RequestResolution(800, 600, false, 0);
    EXPECT_EQ(m_Manager->GetWidth(), m_ClientWidth);
    EXPECT_TRUE(m_Manager->ApplyRequestedResolution());
    EXPECT_EQ(m_Manager->GetWidth(), 800);
    EXPECT_FALSE(m_Manager->ApplyRequestedResolution());
    m_Manager->RequestFullscreen(true);
    EXPECT_TRUE(m_Manager->ApplyRequestedResolution());
    EXPECT_TRUE(m_Manager->IsFullscreen());
    // A full-screen request alone keeps the size of the earlier switch. Once applied, the
    // requested state reads -1, meaning none is waiting.
    EXPECT_EQ(m_Manager->GetWidth(), 800);
    EXPECT_EQ(m_Manager->GetRequestedFullscreen(), -1);
}

TEST_F(ScreenManagerWinTest, ResizingTheWindowTakesTheNewSize)
{
    ASSERT_TRUE(m_Manager->ResizeWindowed(700, 500));
    EXPECT_EQ(m_Manager->GetWidth(), 700);
    EXPECT_EQ(m_Manager->GetViewRect().height, 500);
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionHeight, 0), 500);
    ASSERT_TRUE(m_Manager->SwitchResolution(800, 600, true, 0));
    // A full-screen window does not take sizes this way: the call fails and the 800 of the switch
    // stays.
    EXPECT_FALSE(m_Manager->ResizeWindowed(300, 300));
    EXPECT_EQ(m_Manager->GetWidth(), 800);
}

TEST_F(ScreenManagerWinTest, SleepTimeoutsAreNeverOrSystem)
{
    m_Manager->SetSleepTimeout(30);
    // The 30 is not kept: it reads back as -2, while -1 is stored as it is.
    EXPECT_EQ(m_Manager->GetSleepTimeout(), -2);
    m_Manager->SetSleepTimeout(-1);
    EXPECT_EQ(m_Manager->GetSleepTimeout(), -1);
}

TEST_F(ScreenManagerWinTest, TheCursorHidesOnlyInsideTheViewWhileWindowed)
{
    // ShowCursor returns the display count after its own step, so ShowCursor(TRUE) - 1 is the
    // count before the call, and the ShowCursor(FALSE) that follows undoes the step. The pairs
    // must stay complete, or the later comparisons with start are off by one.
    const int start = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    m_Manager->SetShowCursor(false);
    EXPECT_FALSE(m_Manager->GetShowCursor());
    EXPECT_EQ(ShowCursor(TRUE) - 1, start);     // still shown: the mouse is outside
    ShowCursor(FALSE);
    m_Manager->SetCursorInsideView(true);
    EXPECT_EQ(ShowCursor(TRUE) - 1, start - 1); // one step down
    ShowCursor(FALSE);
    m_Manager->SetCursorInsideView(true);
    // The manager has to remember that it already hid the cursor: a second step down would need
    // two steps up, and the single SetShowCursor(true) below would leave it hidden.
    EXPECT_EQ(ShowCursor(TRUE) - 1, start - 1); // no second step
    ShowCursor(FALSE);
    m_Manager->SetShowCursor(true);
    EXPECT_EQ(ShowCursor(TRUE) - 1, start);
    ShowCursor(FALSE);
}

TEST_F(ScreenManagerWinTest, CursorLockClipsToThePointOrTheWindow)
{
    RECT window = {};
    GetWindowRect(m_Window, &window);
    m_Manager->SetCursorLockMode(1);
    RECT clip = {};
    GetClipCursor(&clip);
    // Mode 1 confines the cursor to one pixel at the window's centre, mode 2 to the whole window
    // rectangle.
    EXPECT_EQ(clip.left, (window.left + window.right) / 2);
    EXPECT_EQ(clip.right - clip.left, 1);
    m_Manager->SetCursorLockMode(2);
    GetClipCursor(&clip);
    EXPECT_EQ(clip.left, window.left);
    EXPECT_EQ(clip.bottom, window.bottom);
    m_Manager->SetAllowCursorLock(false);
    // Taking the permission away drops the lock in force and widens the clip to the virtual
    // screen, whose right edge is 1920. Later lock requests are refused and the mode stays 0.
    EXPECT_EQ(m_Manager->GetCursorLockMode(), 0);
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, 1920);
    m_Manager->SetCursorLockMode(1);
    EXPECT_EQ(m_Manager->GetCursorLockMode(), 0);
}

TEST_F(ScreenManagerWinTest, ResolutionsListTheModesWithTheirRates)
{
    std::vector<Resolution> resolutions;
    m_Manager->GetResolutions(resolutions, 0);
    ASSERT_EQ(resolutions.size(), 4u);
    EXPECT_EQ(resolutions[0].width, 800);
    EXPECT_EQ(resolutions[3].height, 1200);
    EXPECT_EQ(resolutions[3].refreshRate, 60);
}

TEST_F(ScreenManagerWinTest, OnlyAFullScreenWindowLargerThanTheImageAsksForDownScaling)
{
    struct Case { int width, height; bool fullscreen, downscale; };
    // The window is 1920x1200 in full screen: 1280x720 is smaller, 1920x1200 fills it exactly. In
    // windowed mode the window is as large as the image.
    const Case cases[] = { { 1280, 720, true, true }, { 1920, 1200, true, false }, { 800, 600, false, false } };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Manager->SwitchResolution(c.width, c.height, c.fullscreen, 0));
        EXPECT_EQ(c.downscale, m_Manager->IsDownscaleRequested()) << c.width << "x" << c.height << " " << c.fullscreen;
    }
}

namespace
{
// The base fixture with the plain null device in place of the OpenGL one. It is swapped in after
// the base SetUp, which installs its own device, and the base TearDown clears the pointer before
// m_NullDevice is destroyed.
class NullDeviceScreenTest : public ScreenManagerWinTest
{
protected:
    void SetUp() override
    {
        ScreenManagerWinTest::SetUp();
        SetGfxDevice(&m_NullDevice);
    }
    GfxNullDevice m_NullDevice;
};
}

TEST_F(NullDeviceScreenTest, TheNullDeviceLaysOutTheWindowOutsideBatchModeOnly)
{
    ASSERT_TRUE(m_Manager->SwitchResolution(800, 600, false, 0));
    EXPECT_EQ(m_Manager->GetWidth(), 800);
    EXPECT_TRUE(m_Backend.m_Attempts.size() == 1u && m_Backend.m_Contexts == 0) << "no context for the null device";
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionWidth, 0), 800);

    gBatchMode = true;
    // In batch mode the call reports success without touching anything: the backend sees no second
    // attempt and the width stays at 800.
    ASSERT_TRUE(m_Manager->SwitchResolution(1024, 768, false, 0));
    gBatchMode = false;
    EXPECT_EQ(m_Manager->GetWidth(), 800) << "the batch-mode window keeps its state";
    EXPECT_EQ(m_Backend.m_Attempts.size(), 1u);
}

namespace
{
// The player's window with its SDL twin on the dummy video driver.
class SDLCursorLockTest : public RecordingWindowTest
{
protected:
    void SetUp() override
    {
        RecordingWindowTest::SetUp();
        // Started before the window is created, because the SDL twin looked up below needs a
        // running video driver.
        ASSERT_TRUE(DummySDLVideo::Start());
        m_Window = CreateWindowExW(0, u"RecordingWindow", u"Player", WS_POPUP | WS_VISIBLE, 10, 20, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
        m_SDLWindow = GetSDLWindow(m_Window);
        ASSERT_NE(m_SDLWindow, nullptr);
        // No backend: these tests never switch the resolution.
        m_Manager.reset(new ScreenManagerWin(m_Preferences, nullptr));
        m_Manager->AttachWindow(m_Window);
    }
    void TearDown() override
    {
        // The lock is released while the window still exists; then the manager goes, then the
        // window, and SDL last.
        m_Manager->SetCursorLockMode(0);
        m_Manager.reset();
        DestroyWindow(m_Window);
        DummySDLVideo::Stop();
        RecordingWindowTest::TearDown();
    }

    MemoryPreferences m_Preferences;
    std::unique_ptr<ScreenManagerWin> m_Manager;
    HWND m_Window = nullptr;
    SDL_Window* m_SDLWindow = nullptr;
};
}

TEST_F(SDLCursorLockTest, LockModesReachSDLsMouse)
{
    struct Case
    {
        int mode;
        bool allowed;
        int stored;
        bool grabbed;
        SDL_Rect rect;  // in the window's client area; empty: none
    };
    // The window's centre is its client point 200,150.
    const Case cases[] = {
        { 1, true, 1, true, { 200, 150, 1, 1 } },
        { 2, true, 2, true, { 0, 0, 400, 300 } },
        { 0, true, 0, false, {} },
        { 1, false, 0, false, {} },
        { 2, false, 0, false, {} },
    };
    for (const Case& c : cases)
    {
        // Permission comes first, as the mode is accepted or refused when it is set.
        m_Manager->SetAllowCursorLock(c.allowed);
        m_Manager->SetCursorLockMode(c.mode);
        EXPECT_EQ(m_Manager->GetCursorLockMode(), c.stored) << "mode " << c.mode << " allowed " << c.allowed;
        EXPECT_EQ((SDL_GetWindowFlags(m_SDLWindow) & SDL_WINDOW_MOUSE_GRABBED) != 0, c.grabbed) << "mode " << c.mode;
        const SDL_Rect* rect = SDL_GetWindowMouseRect(m_SDLWindow);
        // SDL gives a null rectangle when the mouse is not confined, which the table writes as a
        // width of 0.
        ASSERT_EQ(rect != nullptr, c.rect.w > 0) << "mode " << c.mode << " allowed " << c.allowed;
        if (rect != nullptr)
        {
            EXPECT_EQ(rect->x, c.rect.x) << "mode " << c.mode;
            EXPECT_EQ(rect->y, c.rect.y) << "mode " << c.mode;
            EXPECT_EQ(rect->w, c.rect.w) << "mode " << c.mode;
            EXPECT_EQ(rect->h, c.rect.h) << "mode " << c.mode;
        }
    }
    // A locked mouse sits at the centre.
    m_Manager->SetAllowCursorLock(true);
    // The last row withdrew the permission, so it had to be given again. The -1 start values make
    // sure that a position SDL never wrote cannot pass.
    m_Manager->SetCursorLockMode(1);
    int x = -1;
    int y = -1;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
}
