#include "Runtime/GfxDevice/D3DGfxDevices.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

GfxDevice* CreateD3D9GfxDevice(bool)
{
    return nullptr;
}

namespace
{
D3D11GfxDeviceCreator gD3D11Creator = nullptr;
}

void SetD3D11GfxDeviceCreator(D3D11GfxDeviceCreator creator)
{
    gD3D11Creator = creator;
}

GfxDevice* CreateD3D11GfxDevice()
{
    return gD3D11Creator != nullptr ? gD3D11Creator() : nullptr;
}

GfxDevice* CreateD3D12GfxDevice()
{
    return nullptr;
}
