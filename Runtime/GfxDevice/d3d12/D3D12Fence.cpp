/*
 * Wraps a native fence: the counter lives on the CPU, Signal queues a value on the GPU, and Wait
 * polls until that value is completed or the budget ends. If creation fails the object stays
 * usable but empty, with Signal doing nothing and the completed value reading 0.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"

#include "Runtime/Logging/LogAssert.h"

#include <chrono>
#include <thread>

D3D12Fence::D3D12Fence(ID3D12Device* device, uint64_t initialValue, unsigned waitBudgetMs)
    : m_Fence(nullptr)
    , m_Value(initialValue)
    , m_WaitBudgetMs(waitBudgetMs)
    , m_DeviceRemoved(false)
{
    const HRESULT result = device != nullptr
        ? device->CreateFence(initialValue, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&m_Fence))
        : E_INVALIDARG;
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create a fence [0x%X]\n", static_cast<unsigned>(result));
        m_Fence = nullptr;
    }
}

D3D12Fence::~D3D12Fence()
{
    if (m_Fence != nullptr)
        m_Fence->Release();
}

void D3D12Fence::Signal(ID3D12CommandQueue* queue, uint64_t value)
{
    if (m_Fence != nullptr && queue != nullptr)
        queue->Signal(m_Fence, value);
}

uint64_t D3D12Fence::GetCompletedValue() const
{
    return m_Fence != nullptr ? m_Fence->GetCompletedValue() : 0;
}

uint64_t D3D12Fence::Wait(uint64_t value)
{
    uint64_t completed = GetCompletedValue();
    // Without a native fence this returns 0 at once and does not mark the device as removed.
    if (completed >= value || m_Fence == nullptr)
        return completed;

    // Short sleeps first, growing to a millisecond: most waits end within a frame.
    const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_WaitBudgetMs);
    std::chrono::microseconds pause(50);
    while (completed < value && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(pause);
        // The pause runs 50, 100, 200, 400, 800, 1600 microseconds and then stays at 1600, since
        // doubling stops once it is 1000 or more.
        if (pause < std::chrono::microseconds(1000))
            pause *= 2;
        completed = GetCompletedValue();
    }
    if (completed < value)
    {
        printf_console("D3D12Fence::Wait(%llu) error: got %llu. Possible device removal.\n",
                       static_cast<unsigned long long>(value), static_cast<unsigned long long>(completed));
        // Nothing in this class resets the flag, so a later successful wait does not clear it.
        m_DeviceRemoved = true;
    }
    return completed;
}
