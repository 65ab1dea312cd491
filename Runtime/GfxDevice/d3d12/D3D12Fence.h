#pragma once

// A fence that tells how far the GPU has come. The runtime has no timed wait, so Wait polls the
// completed value for at most the budget; when that passes first the device counts as removed,
// and the caller must go on only with the completed value it got.

#include "External/D3D12/D3D12.h"

#include <cstdint>

class D3D12Fence
{
public:
    // waitBudgetMs: how long Wait lasts (GetD3D12FenceWaitBudgetMs for the device's frame fence).
    D3D12Fence(ID3D12Device* device, uint64_t initialValue, unsigned waitBudgetMs);
    ~D3D12Fence();
    D3D12Fence(const D3D12Fence&) = delete;
    D3D12Fence& operator=(const D3D12Fence&) = delete;

    bool     IsValid() const            { return m_Fence != nullptr; }
    ID3D12Fence* GetNative() const      { return m_Fence; }
    uint64_t GetValue() const           { return m_Value; }
    // Adds one to the value and returns it.
    uint64_t Increment()                { return ++m_Value; }
    void     Signal(ID3D12CommandQueue* queue, uint64_t value);
    uint64_t GetCompletedValue() const;
    // The completed value, once it has reached value or the budget has passed.
    uint64_t Wait(uint64_t value);
    // A wait ran out of its budget: the GPU stopped (or the device was removed).
    bool     IsDeviceRemoved() const    { return m_DeviceRemoved; }

private:
    ID3D12Fence* m_Fence;
    uint64_t     m_Value;
    unsigned     m_WaitBudgetMs;
    bool         m_DeviceRemoved;
};
