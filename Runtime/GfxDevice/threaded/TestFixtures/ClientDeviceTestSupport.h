#pragma once

// Helpers of the client device's tests: a recording device the client's worker owns, log lines
// with their addresses blanked (the two runs of a call sequence make their objects at different
// addresses), and a flag one thread raises and another waits for with a time-out.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Logging/LogCapture.h"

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

// Tests of a client device: the log captured, the texture-identifier map there, and the
// threading mode back to direct afterwards.
class ClientDeviceFixture : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        TextureIdMap::Uninitialize();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        LogCapture::TearDown();
    }
};

// The ways a client runs: with a render thread over the player's ring and over a small one
// (which wraps, streams bulk data and makes the writer wait), and without a render thread.
struct ClientMode
{
    const char* name;
    uint32_t flags;
    uint32_t queueSize;
};
const ClientMode kClientModes[] = {
    {"render thread, 8 MiB ring", kGfxCreateThreaded, kGfxCommandQueueSize},
    {"render thread, 16 KiB ring", kGfxCreateThreaded, 16384},
    {"no render thread", 0, kGfxCommandQueueSize},
};

// What the device saw once the client's render thread ran everything written so far, without
// the FinishRendering that waited for it.
inline std::vector<std::string> CallsWhenFinished(GfxClientDevice& client, const RecordingGfxDevice& device)
{
    client.FinishRendering();
    std::vector<std::string> calls;
    for (const std::string& call : device.calls)
        if (call != "FinishRendering()")
            calls.push_back(call);
    return calls;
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
