#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
const WCHAR kClassName[] = u"CloseRequestTarget";

// A thread that takes the interrupt, as a thread a garbage collector has suspended does: its
// suspension lets the interrupt through. It waits until told to end.
class SignalTakingThread
{
public:
    SignalTakingThread()
    {
        m_Thread = std::thread([this] {
            sigset_t signals;
            sigemptyset(&signals);
            sigaddset(&signals, SIGINT);
            pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Ready = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_End; });
        });
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Ready; });
    }
    ~SignalTakingThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_End = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    pthread_t Handle() { return m_Thread.native_handle(); }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Ready = false;
    bool m_End = false;
    std::thread m_Thread;
};

// The WM_CLOSE messages that reach the window within a minute, up to count.
int CloseRequestsReceived(HWND window, int count)
{
    int received = 0;
    for (int waits = 0; received < count && waits < 3000; ++waits)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg = {};
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_CLOSE)
                ++received;
        }
    }
    return received;
}

// Each close signal, whichever thread it reaches, becomes one WM_CLOSE. The exit code names the
// first check that failed; a signal that ends the process fails too.
int DeliverCloseSignals()
{
    // The close signals at their default action, as a player started from a terminal has them:
    // a test program started in the background by a shell inherits SIGINT ignored, which the
    // player then keeps ignored.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    BlockCloseRequestSignals();
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return 2;
    StartCloseRequestWatcher(window);
    int result = 0;
    {
        SignalTakingThread taker;
        // One aimed at the thread that lets it through, one at the process, which leaves it to the
        // watcher.
        pthread_kill(taker.Handle(), SIGINT);
        if (CloseRequestsReceived(window, 1) != 1)
            result = 3;
        kill(getpid(), SIGTERM);
        if (result == 0 && CloseRequestsReceived(window, 1) != 1)
            result = 4;
    }
    StopCloseRequestWatcher();
    DestroyWindow(window);
    UnregisterClassW(kClassName, nullptr);
    return result;
}
}

TEST(CloseRequestSignals, EachSignalBecomesOneCloseRequestWhicheverThreadItReaches)
{
    EXPECT_EXIT(_exit(DeliverCloseSignals()), ::testing::ExitedWithCode(0), "");
}

namespace
{
// Under nohup the player inherits SIGHUP ignored: it stays ignored, and nothing waits for it,
// while the other close signals get the player's handler. The exit code names the failed check.
int KeepAnInheritedIgnoredSignal()
{
    signal(SIGHUP, SIG_IGN);
    BlockCloseRequestSignals();
    struct sigaction action = {};
    if (sigaction(SIGHUP, nullptr, &action) != 0 || action.sa_handler != SIG_IGN)
        return 1;
    if (sigaction(SIGTERM, nullptr, &action) != 0 || action.sa_handler == SIG_IGN || action.sa_handler == SIG_DFL)
        return 2;
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    if (sigismember(&blocked, SIGHUP) == 1 || sigismember(&blocked, SIGTERM) != 1)
        return 3;
    // A hang-up now is dropped: nothing is left pending for a watcher to take.
    kill(getpid(), SIGHUP);
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGHUP) == 1 ? 4 : 0;
}
}

TEST(CloseRequestSignals, ASignalInheritedAsIgnoredStaysIgnored)
{
    // A fresh process, so that the first call of this process decides.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(KeepAnInheritedIgnoredSignal()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
