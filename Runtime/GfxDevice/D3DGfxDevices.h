#pragma once

// The Direct3D back ends' creation functions; null moves device selection on. Direct3D 11 is made
// by the maker the player installs (SetD3D11GfxDeviceCreator); Direct3D 9 and 12 answer none.

class GfxDevice;

GfxDevice* CreateD3D9GfxDevice(bool forceReferenceRasterizer);
GfxDevice* CreateD3D11GfxDevice();
GfxDevice* CreateD3D12GfxDevice();
