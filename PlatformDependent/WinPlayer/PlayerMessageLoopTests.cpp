/*
 * Drives the main window's procedure and the message loop with window messages, then checks the
 * shared player state they leave: pause, activation, focus, quit, screen size and splash.
 * PlayerWindowTest builds what the procedure works on, which is a registered class, a window, a
 * screen manager and reset global flags, and takes it down again. PlayerSplashTest adds a counting
 * graphics device, a headset and a hand-driven clock. A sent message is handled before the call
 * returns, while a posted one waits for PlayerMainLoop, so a test that runs the loop installs a
 * frame callback that ends in PostQuitMessage.
 */
#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/FirstScene.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "PlatformDependent/WinPlayer/TestFixtures/MemoryPreferences.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/SplashScreen.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const WCHAR kClassName[] = u"TolvaWndClass";

// One entry for each notification, true for a pause and false for a resume, so a test can check
// their order as well as their number.
std::vector<bool> gPauseChanges;
int gFrames = 0;
int gQuitCallbacks = 0;

void RecordPause(bool paused) { gPauseChanges.push_back(paused); }
void RecordQuit() { ++gQuitCallbacks; }

// Empties the calling thread's queue (earlier tests leave quit messages behind).
void DrainMessages()
{
    // Messages are removed but not dispatched, so no window procedure runs here. The null window
    // takes in the whole thread's messages, WM_QUIT included.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

// The procedure and the loop work on globals, so the fixture resets them both before and after a
// test; otherwise a flag such as gQuitRequested would leak into the next one.
class PlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DrainMessages();
        ResetPlayerState();
        gPauseChanges.clear();
        gFrames = 0;
        gQuitCallbacks = 0;
        GlobalCallbacks::Get().pauseChanged.Register(RecordPause);
        GlobalCallbacks::Get().playerQuit.Register(RecordQuit);
        // The class must exist before CreateWindowExW can name it, and the procedure already
        // receives messages while the window is being created.
        ASSERT_NE(0, winutils::RegisterWindowClass(kClassName, &PlayerMainWndProc, CS_OWNDC));
        m_Window = CreateWindowExW(0, kClassName, u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                   winutils::GetInstanceHandle(), nullptr);
        ASSERT_NE(nullptr, m_Window);
        gMainWindow = m_Window;
        gPlayerRunning = true;
        m_Screen = new ScreenManagerWin(m_Preferences, nullptr);
        SetScreenManager(m_Screen);
        // Attaching takes the window's client size as the screen size without resizing anything,
        // so the tests start from a windowed screen that matches the window.
        m_Screen->AttachWindow(m_Window);
    }
    void TearDown() override
    {
        DestroyScreenManager();
        // A test may have closed the window already, as the one that sends WM_CLOSE does.
        if (IsWindow(m_Window))
            DestroyWindow(m_Window);
        // A class cannot be unregistered while a window of it exists, so this follows the
        // destruction. That destruction posts WM_QUIT, hence the drain after it.
        UnregisterWindowClass(kClassName);
        DrainMessages();
        gPlayerLoopCallbacks = PlayerLookCallbacks();
        GlobalCallbacks::Get().pauseChanged.Unregister(RecordPause);
        GlobalCallbacks::Get().playerQuit.Unregister(RecordQuit);
        ResetPlayerState();
    }
    HWND m_Window = nullptr;
    MemoryPreferences m_Preferences;
    ScreenManagerWin* m_Screen = nullptr;
};

// The frame callback is a plain function pointer and cannot capture the fixture, so the window
// reaches it through this global.
HWND gLoopWindow = nullptr;

// The first frame after the deactivation reactivates the window; the next one ends the loop.
void FrameThatReactivatesThenQuits()
{
    ++gFrames;
    if (gFrames == 1)
        PostMessageW(gLoopWindow, WM_ACTIVATE, WA_ACTIVE, 0);
    else
        PostQuitMessage(0);
}
}

// Traces the pause in two steps: the posted deactivation leaves one last frame to run, that frame
// posts the activation, and the loop, now waiting, wakes on it and runs frame 2, which quits. If
// frame 1 posted nothing, the wait would not end.
TEST_F(PlayerWindowTest, DeactivationRunsOneMoreFrameThenWaitsUntilReactivated)
{
    LoadedManager<BuildSettings> build{ManagerContext::kBuildSettings};
    gLoopWindow = m_Window;
    gPlayerLoopCallbacks.WindUpdate = &FrameThatReactivatesThenQuits;
    PostMessageW(m_Window, WM_ACTIVATE, WA_INACTIVE, 0);
    PlayerMainLoop();
    EXPECT_EQ(2, gFrames);
    // Paused after the last frame before the pause, resumed by the activation.
    EXPECT_EQ(std::vector<bool>({true, false}), gPauseChanges);
    EXPECT_TRUE(gWindowActive);
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
}

// Once a quit is requested the window still becomes inactive, but the player must stay in the
// running state so that the loop does not stop to wait halfway through quitting.
TEST_F(PlayerWindowTest, DeactivationWhileQuittingDoesNotPause)
{
    gQuitRequested = true;
    SendMessageW(m_Window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    EXPECT_FALSE(gWindowActive);
}

TEST_F(PlayerWindowTest, ACloseAfterTheQuitDestroysTheWindowWithoutQuittingAgain)
{
    // Stands for a quit sequence that has already run, so the close goes straight to the
    // destruction and the quit callback count stays at 0.
    gQuitRequested = true;
    EXPECT_EQ(0, SendMessageW(m_Window, WM_CLOSE, 0, 0));
    EXPECT_FALSE(IsWindow(m_Window));
    EXPECT_EQ(nullptr, gMainWindow);
    EXPECT_EQ(0, gQuitCallbacks);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message) << "the destruction posts the quit message";
}

TEST_F(PlayerWindowTest, TheProcedureAnswersTheSimpleMessagesItself)
{
    EXPECT_EQ(1, SendMessageW(m_Window, WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(0, SendMessageW(m_Window, WM_WINDOWPOSCHANGING, 0, 0));
    EXPECT_EQ(0, SendMessageW(m_Window, WM_SYSCOMMAND, SC_KEYMENU, 0));
    EXPECT_EQ(0, SendMessageW(m_Window, WM_PAINT, 0, 0));
    EXPECT_TRUE(IsWindow(m_Window));
}

// Losing activation both withdraws the permission to lock and drops the mode to 0. After
// reactivation only the permission is checked, because the earlier mode 2 was overwritten.
TEST_F(PlayerWindowTest, DeactivationTakesTheCursorLockAndActivationGivesItBack)
{
    m_Screen->SetCursorLockMode(2);
    SendMessageW(m_Window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(m_Screen->GetAllowCursorLock());
    EXPECT_EQ(0, m_Screen->GetCursorLockMode());
    SendMessageW(m_Window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(m_Screen->GetAllowCursorLock());
}

TEST_F(PlayerWindowTest, ANewClientSizeResizesTheWindowedScreen)
{
    // The low word of lParam carries the width and the high word the height.
    SendMessageW(m_Window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    EXPECT_EQ(400, m_Screen->GetWidth());
    EXPECT_EQ(300, m_Screen->GetHeight());
    EXPECT_EQ(400, m_Preferences.GetInt(kPrefResolutionWidth, 0));
    // Minimising keeps the rendering size.
    SendMessageW(m_Window, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(400, m_Screen->GetWidth());
}

TEST_F(PlayerWindowTest, AltEnterTogglesFullScreenOnlyWhenAllowedAndNotRepeated)
{
    LoadedManager<PlayerSettings> settings{ManagerContext::kPlayerSettings};
    // Bit 30 of a key-down message's lParam is set when the key was already down, which marks an
    // auto-repeat.
    const LPARAM repeat = static_cast<LPARAM>(1) << 30;
    struct Case { bool allowed; LPARAM lParam; bool fullscreen; };
    // The cases share one screen, so each expectation depends on those before it: the first two
    // leave it windowed, the third switches to full screen and the fourth switches back.
    const Case cases[] = { { true, repeat, false }, { false, 0, false }, { true, 0, true }, { true, 0, false } };
    for (const Case& c : cases)
    {
        settings->allowFullscreenSwitch = c.allowed;
        SendMessageW(m_Window, WM_SYSKEYDOWN, VK_RETURN, c.lParam);
        EXPECT_EQ(c.fullscreen, m_Screen->IsFullscreen()) << c.allowed << " " << c.lParam;
    }
}

TEST_F(PlayerWindowTest, TheWindowIsNeverSmallerThan128By128)
{
    MINMAXINFO info = {};
    info.ptMaxSize = { 1000, 900 };
    info.ptMaxTrackSize = { 1100, 1000 };
    SendMessageW(m_Window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(128, info.ptMinTrackSize.x);
    EXPECT_EQ(128, info.ptMinTrackSize.y);
    EXPECT_EQ(1000, info.ptMaxSize.x) << "the other limits are left as they were";
    EXPECT_EQ(1000, info.ptMaxTrackSize.y);
    SendMessageW(m_Window, WM_GETMINMAXINFO, 0, 0);     // a message without its record changes nothing

    // Asks for 50 by 40 through the real sizing path, which consults the limits set by the
    // procedure, so the outer window ends up at 128 by 128.
    SetWindowPos(m_Window, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    RECT rect = {};
    GetWindowRect(m_Window, &rect);
    EXPECT_EQ(128, rect.right - rect.left);
    EXPECT_EQ(128, rect.bottom - rect.top);
}

namespace
{
double gSplashNow = 0.0;
double SplashClock() { return gSplashNow; }
// The splash's steps cost nothing: each is drawn when its time comes.
double NoSplashCpuTime() { return 0.0; }

// Every present takes a second of the splash clock.
class SecondPerPresentDevice : public GfxNullDevice
{
public:
    // Time moves only when a picture is presented, so the length of the splash becomes an exact
    // number of presents, whatever the machine's speed.
    void PresentFrame() override
    {
        ++presents;
        gSplashNow += 1.0;
    }
    int presents = 0;
};

int gPresentsAtFirstFrame = -1;
int gRepaints = 0;
void FrameThatQuits()
{
    // Only the first frame records the count; -1 means that no frame has run yet. The cast holds
    // because PlayerSplashTest installs its SecondPerPresentDevice as the graphics device.
    if (gPresentsAtFirstFrame < 0)
        gPresentsAtFirstFrame = static_cast<SecondPerPresentDevice*>(GetGfxDevicePointer())->presents;
    PostQuitMessage(0);
}
void CountRepaint(int) { ++gRepaints; }

// A headset, not in use, that shows a start-up scene of its own: it stands in for the first
// scene's file, which these tests do not have. It shows it after the player's splash unless a
// test makes it replace that.
class StartupSceneHeadset : public IdleVRDevice
{
public:
    bool IsActive() override { return false; }
    bool ShowsOwnStartupScene() override { return true; }
    void ShowStartupScene() override { ++shown; }
    bool IsShowingStartupScene() override { return shown > 0; }
    bool ReplacesStartupSplash() override { return replacesSplash; }
    int shown = 0;
    bool replacesSplash = false;
};

// Layers the splash's clocks, device and headset over the window fixture. The globals point at
// member objects, so TearDown clears them before the members are destroyed, and before the base
// class takes the window down.
class PlayerSplashTest : public PlayerWindowTest
{
protected:
    void SetUp() override
    {
        PlayerWindowTest::SetUp();
        gSplashNow = 0.0;
        gPresentsAtFirstFrame = -1;
        gRepaints = 0;
        SetSplashScreenClock(&SplashClock);
        SetSplashScreenCpuClock(&NoSplashCpuTime);
        SetGfxDevice(&m_Device);
        SetIVRDevice(&m_Headset);
    }
    void TearDown() override
    {
        SetIVRDevice(nullptr);
        SetGfxDevice(nullptr);
        SetSplashScreenClock(nullptr);
        SetSplashScreenCpuClock(nullptr);
        PlayerWindowTest::TearDown();
    }
    SecondPerPresentDevice m_Device;
    StartupSceneHeadset m_Headset;
    LoadedManager<PlayerSettings> m_Settings{ManagerContext::kPlayerSettings};
};
}

TEST_F(PlayerSplashTest, TheSplashShowsInsteadOfFramesThenTheFirstSceneStarts)
{
    StartSplashOrFirstScene(true);
    EXPECT_TRUE(gSplashShowing);
    TolvaScene* before = GetRuntimeSceneManager().GetActiveScene();
    gPlayerLoopCallbacks.WindUpdate = &FrameThatQuits;
    PlayerMainLoop();
    EXPECT_FALSE(gSplashShowing);
    // After four presents the clock reads 4.0, still short of 4.5, so a fifth is drawn; at 5.0 the
    // splash ends and the first frame sees 5.
    EXPECT_EQ(5, gPresentsAtFirstFrame) << "the splash is drawn until 4.5 seconds have passed, then frames run";
    EXPECT_NE(before, GetRuntimeSceneManager().GetActiveScene()) << "the first scene started: a new scene is active";
    EXPECT_EQ(1, m_Headset.shown);
}

TEST_F(PlayerSplashTest, WithoutTheSplashTheFirstSceneStartsAtOnce)
{
    TolvaScene* before = GetRuntimeSceneManager().GetActiveScene();
    StartSplashOrFirstScene(false);
    EXPECT_FALSE(gSplashShowing);
    EXPECT_NE(before, GetRuntimeSceneManager().GetActiveScene());
    EXPECT_EQ(1, m_Headset.shown);
    EXPECT_FALSE(UpdateSplashScreenPass()) << "the loop's passes go on to frames";
    EXPECT_EQ(0, m_Device.presents);
    EXPECT_FALSE(GetRunInBackground());

    // With an editor peer connected, the same start now turns on running in the background, which
    // was off a few lines earlier.
    PlayerConnection connection(nullptr);
    connection.AddPeer(1, true);
    StartSplashOrFirstScene(false);
    EXPECT_TRUE(GetRunInBackground()) << "a connected editor keeps the game running in the background";
}

TEST_F(PlayerSplashTest, AHeadsetWithItsOwnSplashShowsItInsteadOfThisOne)
{
    m_Headset.replacesSplash = true;
    TolvaScene* before = GetRuntimeSceneManager().GetActiveScene();
    StartSplashOrFirstScene(true);
    EXPECT_FALSE(gSplashShowing);
    EXPECT_EQ(1, m_Headset.shown) << "the headset's splash starts at once";
    EXPECT_NE(before, GetRuntimeSceneManager().GetActiveScene()) << "its objects go to a new bootstrap scene";
    EXPECT_FALSE(UpdateSplashScreenPass());
    EXPECT_EQ(0, m_Device.presents) << "nothing of this splash is drawn";
    EXPECT_FALSE(DidFirstSceneFail());
}

TEST_F(PlayerSplashTest, APaintWhilePausedDrawsTheSplashWhileItShows)
{
    gPlayerLoopCallbacks.IMGUIRepaint = &CountRepaint;
    gPlayerRunning = true;
    gPlayerPause = kPlayerPaused;
    BeginSplashScreen();
    // The repaint count adds up over both cases: the splash's paint leaves it at 0 and the
    // ordinary paint raises it to 1. Both present exactly one picture.
    const struct { bool splash; int repaints; } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases)
    {
        gSplashShowing = c.splash;
        const int presents = m_Device.presents;
        SendMessageW(m_Window, WM_PAINT, 0, 0);
        EXPECT_EQ(presents + 1, m_Device.presents) << c.splash;
        EXPECT_EQ(c.repaints, gRepaints) << c.splash;
    }
}

// Walks one held key through three focus changes: a loss without build settings and a gain with
// them both keep it down, and only a loss with them releases it.
TEST_F(PlayerWindowTest, LosingTheFocusResetsTheInputOnlyWithBuildSettings)
{
    LoadedManager<InputManager> input{ManagerContext::kInputManager};
    input->SetKeyState(97, true);
    SetPlayerFocus(false);
    EXPECT_TRUE(input->GetKey(97)) << "without build settings the focus changes nothing";

    LoadedManager<BuildSettings> build{ManagerContext::kBuildSettings};
    SetPlayerFocus(true);
    EXPECT_TRUE(input->GetKey(97));
    SendMessageW(m_Window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(input->GetKey(97)) << "the deactivation lost the focus";
}
