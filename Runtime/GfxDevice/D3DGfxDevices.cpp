#include "Runtime/GfxDevice/D3DGfxDevices.h"

GfxDevice* CreateD3D9GfxDevice(bool)
{
    return nullptr;
}

GfxDevice* CreateD3D11GfxDevice()
{
    return nullptr;
}

GfxDevice* CreateD3D12GfxDevice()
{
    return nullptr;
}
