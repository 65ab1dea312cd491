#pragma once

// The Direct3D back ends' creation functions. This player has no Direct3D: each answers none, so
// device selection moves on.

class GfxDevice;

GfxDevice* CreateD3D9GfxDevice(bool forceReferenceRasterizer);
GfxDevice* CreateD3D11GfxDevice();
GfxDevice* CreateD3D12GfxDevice();
