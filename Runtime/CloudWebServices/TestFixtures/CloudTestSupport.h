#pragma once

// What the online-services tests share: a clock the test moves, a wait until a scheduler has run
// every job queued so far, a gate job that holds a scheduler, and the session folders under an
// archive folder as read with plain POSIX calls. Tests only.

#include "Runtime/CloudWebServices/CloudClock.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Points the services' clocks at values the test sets; puts the player's back when it goes.
class FakeCloudClock
{
public:
    FakeCloudClock() : m_Saved(GetCloudClock())
    {
        Now() = 1000.0;
        Epoch() = 1450000000;
        GetCloudClock().realtimeSeconds = [] { return Now(); };
        GetCloudClock().secondsSinceEpoch = [] { return Epoch(); };
    }
    ~FakeCloudClock() { GetCloudClock() = m_Saved; }
    static double& Now() { static double now; return now; }
    static int64_t& Epoch() { static int64_t epoch; return epoch; }

private:
    CloudClock m_Saved;
};

// A latch that jobs and the test meet at.
class CloudLatch
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    bool WaitOpen(int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

// Returns once every job scheduled before the call has run (the scheduler runs them in order).
inline bool DrainScheduler(CloudJobScheduler& scheduler)
{
    CloudLatch latch;
    scheduler.ScheduleJob([](void* data) { static_cast<CloudLatch*>(data)->Open(); }, &latch);
    return latch.WaitOpen();
}

// The scheduler waits in a job until the gate opens.
inline void HoldScheduler(CloudJobScheduler& scheduler, CloudLatch& gate)
{
    scheduler.ScheduleJob([](void* data) { static_cast<CloudLatch*>(data)->WaitOpen(); }, &gate);
}

// The names of the sub-folders of a folder, sorted.
inline std::vector<std::string> ListSessionFolders(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && entry->d_type == DT_DIR)
                names.push_back(name);
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Polls a condition of the main thread's own making (requests answered by a loopback server) for
// at most 30 seconds, running step between looks.
template <typename Step, typename Condition>
bool PumpUntil(Step step, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
