#pragma once

// The Direct3D back ends' creation functions; null moves device selection on. Each is made by the
// maker the player installs (SetD3D9GfxDeviceCreator, SetD3D11GfxDeviceCreator,
// SetD3D12GfxDeviceCreator), none without one.

class GfxDevice;

GfxDevice* CreateD3D9GfxDevice(bool forceReferenceRasterizer);
GfxDevice* CreateD3D11GfxDevice();
GfxDevice* CreateD3D12GfxDevice();
