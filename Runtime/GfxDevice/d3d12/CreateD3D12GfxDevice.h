#pragma once

class GfxDevice;

// The Direct3D 12 device's maker, which the player installs (SetD3D12GfxDeviceCreator):
// InitializeD3D12, the capabilities, then the device; null when no native device could be made.
GfxDevice* CreateD3D12GfxDeviceImpl();
