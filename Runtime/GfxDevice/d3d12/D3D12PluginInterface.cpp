/*
 * Answers plug-ins from the current device: the fence and its next value come from the device's
 * submission, while resource states are read from and written to the shared state table. Each call
 * looks the device up anew, so nothing is cached here.
 */
#include "Runtime/GfxDevice/d3d12/D3D12PluginInterface.h"

#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"

void* GetD3D12PluginDevice()
{
    return GetCurrentD3D12Device() != nullptr ? GetD3D12Device() : nullptr;
}

void* GetD3D12PluginCommandQueue()
{
    return GetCurrentD3D12Device() != nullptr ? GetD3D12CommandQueue() : nullptr;
}

void* GetD3D12PluginFrameFence()
{
    D3D12GfxDevice* device = GetCurrentD3D12Device();
    return device != nullptr ? device->GetSubmission().GetFrameFence().GetNative() : nullptr;
}

unsigned long long GetD3D12PluginNextFrameFenceValue()
{
    D3D12GfxDevice* device = GetCurrentD3D12Device();
    return device != nullptr ? device->GetSubmission().GetNextFenceValue() : 0;
}

// Writes state only on success; on false the caller's value is untouched.
bool GetD3D12PluginResourceState(void* resource, unsigned* state)
{
    uint16_t known = 0;
    if (GetCurrentD3D12Device() == nullptr || state == nullptr
        || !GetD3D12ResourceStates().Find(static_cast<ID3D12Resource*>(resource), known))
        return false;
    *state = known;
    return true;
}

// The table works in 16 bits, so the state is narrowed on the way in. A null resource is ignored.
void SetD3D12PluginResourceState(void* resource, unsigned state)
{
    if (GetCurrentD3D12Device() != nullptr && resource != nullptr)
        SetGlobalResourceState(static_cast<ID3D12Resource*>(resource), static_cast<uint16_t>(state));
}
