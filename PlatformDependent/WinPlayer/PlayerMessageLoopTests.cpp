#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "PlatformDependent/WinPlayer/TestFixtures/MemoryPreferences.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TestFixtures/LoadedPlayerSettings.h"
#include "Runtime/Misc/PlayerState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const WCHAR kClassName[] = u"TolvaWndClass";

std::vector<bool> gPauseChanges;
int gFrames = 0;
int gQuitCallbacks = 0;

void RecordPause(bool paused) { gPauseChanges.push_back(paused); }
void RecordQuit() { ++gQuitCallbacks; }

// Empties the calling thread's queue (earlier tests leave quit messages behind).
void DrainMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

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
        ASSERT_NE(0, winutils::RegisterWindowClass(kClassName, &PlayerMainWndProc, CS_OWNDC));
        m_Window = CreateWindowExW(0, kClassName, u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                   winutils::GetInstanceHandle(), nullptr);
        ASSERT_NE(nullptr, m_Window);
        gMainWindow = m_Window;
        gPlayerRunning = true;
        m_Screen = new ScreenManagerWin(m_Preferences, nullptr);
        SetScreenManager(m_Screen);
        m_Screen->AttachWindow(m_Window);
    }
    void TearDown() override
    {
        DestroyScreenManager();
        if (IsWindow(m_Window))
            DestroyWindow(m_Window);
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

TEST_F(PlayerWindowTest, DeactivationRunsOneMoreFrameThenWaitsUntilReactivated)
{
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

TEST_F(PlayerWindowTest, DeactivationWhileQuittingDoesNotPause)
{
    gQuitRequested = true;
    SendMessageW(m_Window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    EXPECT_FALSE(gWindowActive);
}

TEST_F(PlayerWindowTest, ACloseAfterTheQuitDestroysTheWindowWithoutQuittingAgain)
{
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
    LoadedPlayerSettings settings;
    const LPARAM repeat = static_cast<LPARAM>(1) << 30;
    struct Case { bool allowed; LPARAM lParam; bool fullscreen; };
    const Case cases[] = { { true, repeat, false }, { false, 0, false }, { true, 0, true }, { true, 0, false } };
    for (const Case& c : cases)
    {
        settings->allowFullscreenSwitch = c.allowed;
        SendMessageW(m_Window, WM_SYSKEYDOWN, VK_RETURN, c.lParam);
        EXPECT_EQ(c.fullscreen, m_Screen->IsFullscreen()) << c.allowed << " " << c.lParam;
    }
}
