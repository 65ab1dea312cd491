#include "Runtime/GfxDevice/GfxNullDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"

bool CreateGfxDevice(GfxDeviceRenderer)
{
    if (IsGfxDevice())
        return false;
    SetGfxDevice(TOLVA_NEW(GfxNullDevice, kMemGfxDevice)());
    return true;
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    SetGfxDevice(nullptr);
    TOLVA_DELETE(device, kMemGfxDevice);
}
