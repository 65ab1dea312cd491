#pragma once

// The Direct3D 12 device and direct queue that a benchmark's bare side records on, made straight
// through the system's runtime, as a program without the engine would make them.

#include "Runtime/GfxDevice/d3d12/D3D12Library.h"

// False when the runtime makes no device; the queue is then not made either.
inline bool MakeBareD3D12DeviceAndQueue(ID3D12Device*& device, ID3D12CommandQueue*& queue)
{
    device = nullptr;
    queue = nullptr;
    if (FAILED(GetSystemD3D12Library().createDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device, reinterpret_cast<void**>(&device))))
        return false;
    D3D12_COMMAND_QUEUE_DESC queueDesc = {};
    queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    device->CreateCommandQueue(&queueDesc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&queue));
    return true;
}
