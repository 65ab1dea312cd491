#pragma once

// A profiler with a scripted clock (1 tick = 1 ns) and the log captured; the calling thread is
// registered as the main thread and can start an active frame.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/TimeHelper.h"

#include <algorithm>
#include <atomic>
#include <string>

class ProfilerFixture : public LogCapture
{
public:
    // Read by every registered thread's samples, advanced by the test's thread.
    inline static std::atomic<uint64_t> s_Now{0};
    static uint64_t ScriptedTicks() { return s_Now.load(); }

protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        s_Now = 1000000;
        SetHighResolutionTickSource(ScriptedTicks, 1000000000ull);
        profiler_initialize();
        m_Recorder = GetPerThreadProfiler();
        ASSERT_NE(nullptr, m_Recorder);
    }
    void TearDown() override
    {
        profiler_cleanup();
        SetHighResolutionTickSource(nullptr, 0);
        LogCapture::TearDown();
    }

    // Begins an active frame on the calling thread with the mode.
    void BeginFrame(uint32_t mode = kProfilerGame)
    {
        profiler_begin_thread_frame(mode);
        profiler_set_thread_active(true);
    }
    static void Advance(uint64_t nanoseconds) { s_Now += nanoseconds; }
    // Number of console lines that carry the text.
    static int CountLog(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return static_cast<int>(std::count_if(s_Console.begin(), s_Console.end(),
                                              [&](const Line& line) { return line.text.find(text) != std::string::npos; }));
    }
    const ProfilerSample& Sample(int index) const { return m_Recorder->GetSamples()[index]; }

    PerThreadProfiler* m_Recorder = nullptr;
};
