/*
 * Connects code that knows only the general GfxDevice to the Direct3D 12 device. Creation runs in
 * a fixed order: library, capabilities, device object; a device that comes up invalid is deleted
 * before the library is cleaned up. The swap chain entries first check which renderer they were
 * given, and for another one they log an error and forward nothing.
 */
#include "Runtime/GfxDevice/d3d12/D3D12VideoMode.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/CreateD3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
D3D12GfxDevice* AsD3D12(GfxDevice& device)
{
    // The renderer type is compared first because static_cast itself checks nothing at run time.
    D3D12GfxDevice* d3d12 = device.GetRenderer() == kGfxRendererD3D12 ? static_cast<D3D12GfxDevice*>(&device) : nullptr;
    if (d3d12 == nullptr)
        ErrorString("d3d12: the swap chain needs the Direct3D 12 device");
    return d3d12;
}
}

GfxDevice* CreateD3D12GfxDeviceImpl()
{
    if (!InitializeD3D12())
        return nullptr;
#if !defined(__LP64__) && !defined(_WIN64)
    printf_console("WARNING: Running D3D12 in a 32-bit process!\n");
#endif
    // Comes after InitializeD3D12 because it asks the library for its adapter, device and command
    // queue.
    InitD3D12GraphicsCaps(GetGraphicsCaps());
    D3D12GfxDevice* device = TOLVA_NEW_AS_ROOT(D3D12GfxDevice, kMemGfxDevice, "D3D12GfxDevice", "");
    if (!device->IsValid())
    {
        printf_console("d3d12: failed to create the device's objects\n");
        TOLVA_DELETE(device, kMemGfxDevice);
        CleanupD3D12();
        return nullptr;
    }
    return device;
}

bool SetD3D12VideoMode(GfxDevice& device, void* window, int windowWidth, int windowHeight, int width, int height, int refreshRate,
                       bool fullscreen, bool stereo, int syncInterval, int antiAliasing)
{
    D3D12GfxDevice* d3d12 = AsD3D12(device);
    // With another renderer the short circuit gives false, the same answer as a mode that failed.
    return d3d12 != nullptr
        && d3d12->SetVideoMode(window, windowWidth, windowHeight, width, height, refreshRate, fullscreen, stereo, syncInterval, antiAliasing);
}

void ResizeD3D12SwapChain(GfxDevice& device, int width, int height)
{
    if (D3D12GfxDevice* d3d12 = AsD3D12(device))
        d3d12->ResizeSwapChain(width, height);
}
