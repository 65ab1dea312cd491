#pragma once

class GfxDevice;

// The Direct3D 11 device's maker, which the player installs (SetD3D11GfxDeviceCreator):
// InitializeD3D11, the capabilities, then the device; null when no native device could be made.
GfxDevice* CreateD3D11GfxDeviceImpl();
