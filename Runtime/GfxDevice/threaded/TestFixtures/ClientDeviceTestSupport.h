#pragma once

// Helpers of the client device's tests: a recording device the client's worker owns, log lines
// with their addresses blanked (the two runs of a call sequence make their objects at different
// addresses), and a flag one thread raises and another waits for with a time-out.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

// A recording device on the graphics-device label, as the worker frees it.
inline RecordingGfxDevice* NewRecordingDevice()
{
    return TOLVA_NEW(RecordingGfxDevice, kMemGfxDevice)();
}

inline std::vector<std::string> WithoutAddresses(const std::vector<std::string>& calls)
{
    static const std::regex address("0x[0-9a-f]+");
    std::vector<std::string> lines;
    for (const std::string& call : calls)
        lines.push_back(std::regex_replace(call, address, "P"));
    return lines;
}

// A flag raised once; waiting gives up after the time-out (a test then fails instead of hanging).
class TestFlag
{
public:
    void Raise()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Raised = true;
        m_Condition.notify_all();
    }
    bool Wait(std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Condition.wait_for(lock, timeout, [this] { return m_Raised; });
    }
    bool IsRaised()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Raised;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Raised = false;
};
