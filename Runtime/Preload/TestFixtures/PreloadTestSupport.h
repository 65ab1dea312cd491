#pragma once

// Test helpers of the preload area: a latch that the test opens, a fake operation whose steps
// record themselves and can be held, a clock the test advances by hand, and procedural work that
// stays busy for as many steps as the test says. Every wait is bounded,
// so a broken order fails instead of hanging. Tests only.

#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Preload/PreloadManagerOperation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace PreloadTests
{
const std::chrono::seconds kTimeout(60);

class Latch
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, kTimeout, [this] { return m_Open; });
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Open;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

// What the fake operations did, in order: "perform A", "integrate A", "complete A", ...
class Journal
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> events;
        events.swap(m_Events);
        return events;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

class FakeOperation : public PreloadManagerOperation
{
public:
    FakeOperation(const std::string& name, Journal& journal, bool* destroyed = nullptr)
        : m_Name(name), m_Journal(journal), m_Destroyed(destroyed) {}
    ~FakeOperation() override
    {
        if (m_Destroyed != nullptr)
            *m_Destroyed = true;
    }

    void Perform() override
    {
        m_PerformStarted.Open();
        if (m_HoldPerform)
            m_PerformGate.Wait();
        if (m_WhilePerforming)
            m_WhilePerforming();
        m_Journal.Add("perform " + m_Name);
    }
    bool IntegrateTimeSliced(int milliseconds) override
    {
        m_SlicesGiven.push_back(milliseconds);
        if (m_OnIntegrate)
            m_OnIntegrate();
        return m_IntegrateResult.load();
    }
    void IntegrateMainThread() override                 { m_Journal.Add("complete " + m_Name); }
    bool MustCompleteNextFrame() override               { return m_MustCompleteNextFrame; }
    bool CanPerformNextWhileIntegrating() override      { return m_CanPerformNext; }
    bool GetAllowSceneActivation() override             { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) override   { m_AllowActivation = allow; }
    TolvaStr GetDebugName() override                    { return m_Name.c_str(); }

    std::string m_Name;
    Journal& m_Journal;
    bool* m_Destroyed;
    bool m_HoldPerform = false;             // Perform waits for m_PerformGate
    Latch m_PerformStarted;
    Latch m_PerformGate;
    std::function<void()> m_WhilePerforming; // run by Perform on the preload thread
    std::function<void()> m_OnIntegrate;     // run by IntegrateTimeSliced on the main thread
    std::atomic<bool> m_IntegrateResult{true};
    std::vector<int> m_SlicesGiven;
    bool m_MustCompleteNextFrame = false;
    bool m_CanPerformNext = true;
    bool m_AllowActivation = true;
};

// A clock that moves only when the test (or a fake step) advances it.
struct ManualClock
{
    inline static std::atomic<uint64_t> nanoseconds{0};
    static uint64_t Now() { return nanoseconds.load(); }
    static void AdvanceMilliseconds(uint64_t milliseconds) { nanoseconds += milliseconds * 1000000u; }
};

// Procedural work that stays busy for the given number of its steps; installed while it lives.
struct FakeProceduralWork
{
    inline static std::atomic<int> busySteps{0};
    inline static std::atomic<int> counted{0};          // loading operations that started performing
    inline static std::vector<bool> steps;              // each step's stopping flag (main thread)
    inline static int waits = 0;

    FakeProceduralWork()
    {
        busySteps = 0;
        counted = 0;
        steps.clear();
        waits = 0;
        SetLoadingProceduralWork(&kHooks);
    }
    ~FakeProceduralWork() { SetLoadingProceduralWork(nullptr); }
    FakeProceduralWork(const FakeProceduralWork&) = delete;
    FakeProceduralWork& operator=(const FakeProceduralWork&) = delete;

    static void Step(bool stopping)
    {
        steps.push_back(stopping);
        --busySteps;
    }
    inline static const LoadingProceduralWork kHooks = {
        [] { return busySteps.load() > 0; },
        Step,
        [] { ++counted; },
        [] {
            ++waits;
            while (busySteps.load() > 0)
                Step(false);
        },
    };
};
}
