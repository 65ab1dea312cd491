/*
 * Puts two or more SingleAppInstance objects in one process and checks what they report about each
 * other. The fixture gives each test its own runtime folder, a fixed DISPLAY and a window class
 * whose procedure passes identity questions to gAnswering. A typical test claims a name with one
 * FindOtherInstance call, makes the window, and then queries from a second object. Queries that
 * may need the window's reply go through WhilePumping, because the window belongs to the test's
 * own thread.
 */
#include "PlatformDependent/Win/SingleAppInstance.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
// Not owned: it points at a local of the running test. The tests set it on the thread whose window
// procedure reads it, so it needs no lock.
SingleAppInstance* gAnswering = nullptr;

LRESULT GuardedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gAnswering != nullptr)
    {
        // A zero answer counts as no answer and falls through to the default handling; a nonzero
        // one becomes the result the asker receives.
        if (const UINT answer = gAnswering->AnswerIdentityMessage(message, wParam, lParam))
            return answer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class SingleAppInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tolva_guard_XXXXXX";
        // mkdtemp replaces the six X's in place, hence the writable pointer. If it fails, m_Folder
        // stays empty and the rm in TearDown has nothing to delete.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Folder = pattern;
        chmod(m_Folder.c_str(), 0700);
        SingleAppInstance::SetRuntimeFolder(m_Folder.c_str());
        setenv("DISPLAY", ":7", 1);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &GuardedProcedure;
        windowClass.lpszClassName = u"GuardedWindow";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }

    void TearDown() override
    {
        // Cleared before the window goes: the instance was a local of the test body and is already
        // destroyed, while DestroyWindow still sends messages through GuardedProcedure. The class
        // comes last because it cannot be unregistered while a window uses it.
        gAnswering = nullptr;
        if (m_Window != nullptr)
            DestroyWindow(m_Window);
        UnregisterClassW(u"GuardedWindow", nullptr);
        SingleAppInstance::SetRuntimeFolder(nullptr);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    void MakeWindow()
    {
        m_Window = CreateWindowExW(0, u"GuardedWindow", u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
    }

    // Runs the call on another thread while this one pumps its windows' messages, as the first
    // instance's message loop would.
    template <typename Call>
    bool WhilePumping(Call call)
    {
        // The async policy forces a real thread. A deferred task would start only at get(), so
        // wait_for would keep answering "deferred" and the loop would not end.
        std::future<bool> result = std::async(std::launch::async, call);
        MSG msg = {};
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        {
            // Sleeps until a message arrives or 10 ms pass; the time limit lets the loop notice a
            // finished call when no message wakes it.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        return result.get();
    }

    std::string m_Folder;
    HWND m_Window = nullptr;
};

TEST_F(SingleAppInstanceTest, ASecondInstanceFindsTheFirstAndBringsItBack)
{
    SingleAppInstance first("TolvaTest-Player");
    EXPECT_FALSE(first.FindOtherInstance());
    gAnswering = &first;
    MakeWindow();
    // Minimised and out of the foreground, so that the last two checks depend on
    // ActivateOtherInstance having restored the window.
    ShowWindow(m_Window, SW_MINIMIZE);
    SetForegroundWindow(nullptr);

    SingleAppInstance second("TolvaTest-Player");
    EXPECT_TRUE(WhilePumping([&second] { return second.FindOtherInstance(); }));
    EXPECT_EQ(second.GetMutexName(), first.GetMutexName());
    EXPECT_TRUE(WhilePumping([&second] { return second.ActivateOtherInstance(); }));
    EXPECT_FALSE(IsIconic(m_Window));
    EXPECT_EQ(GetForegroundWindow(), m_Window);
}

TEST_F(SingleAppInstanceTest, AFirstInstanceWithoutAWindowIsNotReported)
{
    SingleAppInstance first("TolvaTest-Player");
    EXPECT_FALSE(first.FindOtherInstance());
    SingleAppInstance second("TolvaTest-Player");
    EXPECT_FALSE(WhilePumping([&second] { return second.FindOtherInstance(); }));
    EXPECT_FALSE(second.ActivateOtherInstance());
}

TEST_F(SingleAppInstanceTest, AWindowThatDoesNotAnswerIsPassedOver)
{
    SingleAppInstance first("TolvaTest-Player");
    EXPECT_FALSE(first.FindOtherInstance());
    MakeWindow();   // gAnswering stays null: the procedure does not know the identity message
    SingleAppInstance second("TolvaTest-Player");
    EXPECT_FALSE(WhilePumping([&second] { return second.FindOtherInstance(); }));
}

TEST_F(SingleAppInstanceTest, InstancesOnOtherDesktopsOrWithOtherNamesDoNotSeeEachOther)
{
    SingleAppInstance first("TolvaTest-Player");
    EXPECT_FALSE(first.FindOtherInstance());
    gAnswering = &first;
    MakeWindow();

    setenv("DISPLAY", ":8", 1);
    SingleAppInstance otherDesktop("TolvaTest-Player");
    EXPECT_FALSE(WhilePumping([&otherDesktop] { return otherDesktop.FindOtherInstance(); }));
    // DISPLAY is still :8 here, so the names differ only if the first instance settled on its own
    // before the change.
    EXPECT_NE(otherDesktop.GetMutexName(), first.GetMutexName());
    // Back on the first instance's display, so that only the application name differs.
    setenv("DISPLAY", ":7", 1);
    SingleAppInstance otherName("TolvaTest-Other");
    EXPECT_FALSE(WhilePumping([&otherName] { return otherName.FindOtherInstance(); }));
}

TEST_F(SingleAppInstanceTest, TheLockIsFreedWithTheFirstInstance)
{
    {
        SingleAppInstance first("TolvaTest-Player");
        EXPECT_FALSE(first.FindOtherInstance());
    }
    SingleAppInstance next("TolvaTest-Player");
    gAnswering = &next;
    EXPECT_FALSE(next.FindOtherInstance());
    MakeWindow();
    // Finding next from a third instance shows that next took the name over, rather than merely
    // seeing nobody.
    SingleAppInstance third("TolvaTest-Player");
    EXPECT_TRUE(WhilePumping([&third] { return third.FindOtherInstance(); }));
}

TEST_F(SingleAppInstanceTest, AFolderOpenToOthersIsRefused)
{
    chmod(m_Folder.c_str(), 0755);
    SingleAppInstance first("TolvaTest-Player");
    EXPECT_FALSE(first.FindOtherInstance());
    SingleAppInstance second("TolvaTest-Player");
    EXPECT_FALSE(second.FindOtherInstance());
    struct stat info = {};
    // With DISPLAY at :7 the lock's name ends in _7. A failing stat shows that no such file was
    // left in the folder.
    EXPECT_NE(stat((m_Folder + "/" + "TolvaTest-Player-SingleInstanceMutex-_7.lock").c_str(), &info), 0);
}
} // namespace
