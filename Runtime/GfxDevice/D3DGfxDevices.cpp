/*
 * Keeps one replaceable creator function per Direct3D version and forwards each creation request
 * to it, so this code needs no direct call into a back end.
 */
#include "Runtime/GfxDevice/D3DGfxDevices.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
// All three start null, so a creation call made before its setter returns null.
D3D9GfxDeviceCreator gD3D9Creator = nullptr;
D3D11GfxDeviceCreator gD3D11Creator = nullptr;
D3D12GfxDeviceCreator gD3D12Creator = nullptr;
}

void SetD3D9GfxDeviceCreator(D3D9GfxDeviceCreator creator)
{
    gD3D9Creator = creator;
}

GfxDevice* CreateD3D9GfxDevice(bool forceReferenceRasterizer)
{
    return gD3D9Creator != nullptr ? gD3D9Creator(forceReferenceRasterizer) : nullptr;
}

void SetD3D11GfxDeviceCreator(D3D11GfxDeviceCreator creator)
{
    gD3D11Creator = creator;
}

GfxDevice* CreateD3D11GfxDevice()
{
    return gD3D11Creator != nullptr ? gD3D11Creator() : nullptr;
}

void SetD3D12GfxDeviceCreator(D3D12GfxDeviceCreator creator)
{
    gD3D12Creator = creator;
}

GfxDevice* CreateD3D12GfxDevice()
{
    return gD3D12Creator != nullptr ? gD3D12Creator() : nullptr;
}
