#pragma once

// A device of the system's Direct3D 12 runtime for tests, on the machine's software Vulkan device.

#include "External/D3D12/D3D12.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Null when the runtime cannot make one; on the adapter when one is given. The software Vulkan
// driver keeps two small blocks of each device's compiler state that it never frees; the leak
// checker does not look at them.
inline ID3D12Device* CreateD3D12TestDevice(IUnknown* adapter = nullptr)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    ID3D12Device* device = nullptr;
    if (FAILED(GetSystemD3D12Library().createDevice(adapter, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device, reinterpret_cast<void**>(&device))))
        device = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return device;
}

// The infrastructure's factory as the system's libraries make it. The Vulkan loader tries every
// installed driver when the instance is made and keeps a block of each one it unloads again; the
// leak checker does not look at those.
inline HRESULT CreateD3D12TestFactory(UINT flags, REFIID iid, void** factory)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const HRESULT result = GetSystemD3D12Library().createFactory2(flags, iid, factory);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return result;
}
