#pragma once

// The Direct3D back ends' creation functions; null moves device selection on. Direct3D 9 and 11
// are made by the makers the player installs (SetD3D9GfxDeviceCreator, SetD3D11GfxDeviceCreator);
// Direct3D 12 answers none.

class GfxDevice;

GfxDevice* CreateD3D9GfxDevice(bool forceReferenceRasterizer);
GfxDevice* CreateD3D11GfxDevice();
GfxDevice* CreateD3D12GfxDevice();
