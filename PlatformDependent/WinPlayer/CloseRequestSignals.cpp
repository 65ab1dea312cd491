#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"

#include "External/Win32/MessageQueue.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace
{
std::thread gWatcher;
std::atomic<bool> gStopWatcher{false};

sigset_t CloseRequestSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

void WatchSignals(HWND window)
{
    const sigset_t signals = CloseRequestSignals();
    const timespec pollInterval = {0, 100 * 1000 * 1000};
    while (!gStopWatcher.load(std::memory_order_acquire))
    {
        if (sigtimedwait(&signals, nullptr, &pollInterval) > 0)
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
}
}

void BlockCloseRequestSignals()
{
    const sigset_t signals = CloseRequestSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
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
