#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"

#include "External/Win32/MessageQueue.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <pthread.h>
#include <thread>

namespace
{
std::thread gWatcher;
std::atomic<bool> gStopWatcher{false};
// The signals a thread took through the handler; the watcher turns them into close requests.
std::atomic<int> gCaughtSignals{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler only touches a lock-free counter");

// The close signals the process takes: those it inherited as ignored (a player started under
// nohup ignores SIGHUP) stay ignored and are neither blocked nor waited for. Decided by the first
// call, before the player's handler replaces the inherited actions.
sigset_t CloseRequestSignals()
{
    static sigset_t signals;
    static bool decided = false;
    if (!decided)
    {
        decided = true;
        sigemptyset(&signals);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
        {
            struct sigaction inherited = {};
            if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
                continue;
            sigaddset(&signals, signal);
        }
    }
    return signals;
}

void CatchSignal(int)
{
    gCaughtSignals.fetch_add(1, std::memory_order_relaxed);
}

void WatchSignals(HWND window)
{
    const sigset_t signals = CloseRequestSignals();
    const timespec pollInterval = {0, 100 * 1000 * 1000};
    while (!gStopWatcher.load(std::memory_order_acquire))
    {
        int requests = gCaughtSignals.exchange(0, std::memory_order_relaxed);
        if (sigtimedwait(&signals, nullptr, &pollInterval) > 0)
            ++requests;
        for (; requests > 0; --requests)
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
}
}

// Blocked everywhere, the signals wait for the watcher. A thread may still let them through for
// a while (the scripting runtime's collector does, while it holds a thread suspended): the
// handler then counts them for the watcher instead of the default action ending the process.
void BlockCloseRequestSignals()
{
    const sigset_t signals = CloseRequestSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    struct sigaction action = {};
    action.sa_handler = &CatchSignal;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        if (sigismember(&signals, signal) == 1)
            sigaction(signal, &action, nullptr);
    }
}

void StartCloseRequestWatcher(HWND window)
{
    if (gWatcher.joinable())
        return;
    gStopWatcher.store(false, std::memory_order_release);
    gWatcher = std::thread(WatchSignals, window);
}

void StopCloseRequestWatcher()
{
    if (!gWatcher.joinable())
        return;
    gStopWatcher.store(true, std::memory_order_release);
    gWatcher.join();
}
