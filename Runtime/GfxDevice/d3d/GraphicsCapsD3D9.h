#pragma once

// The Direct3D 9 part of the capabilities: what the adapter reports, which formats it takes,
// and the driver workarounds. FillD3D9GraphicsCaps fills it with the engine-wide GraphicsCaps
// once, before the device is made, and prints the "Direct3D:" block.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/d3d/D3D9TextureFormats.h"

struct GraphicsCaps;

struct D3D9Caps
{
    D3DCAPS9 caps = {};
    bool hasBaseTextureFormat[kD3D9TextureFormatRowCount] = {};
    bool hasTextureFormatA8 = false;
    bool hasTextureFormatL8 = false;
    bool hasTextureFormatA8L8 = false;
    bool hasTextureFormatL16 = false;
    bool hasDepthFormatDF16 = false;
    bool hasDepthFormatINTZ = false;
    bool hasNULLFormat = false;
    bool hasResolveDepthRESZ = false;
    bool slowINTZSampling = false;
    // Engine capabilities this back end keeps beside GraphicsCaps.
    bool hasS3TCCompression = false;
    bool hasVertexTextures = false;
    bool hasNativeShadowMap = false;
    bool hasShadows = false;
    bool noStencilInDepthTexture = true;
    bool hasIndependentMRTBitDepths = false;
    bool buggyFullscreenAA = false;      // full-screen anti-aliasing is forced off
    bool usesHalfTexelOffset = true;
};

// The adapter the caps describe.
struct D3D9AdapterChoice
{
    IDirect3D9* d3d = nullptr;
    UINT        adapter = 0;
    D3DDEVTYPE  deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT   adapterFormat = D3DFMT_X8R8G8B8;
};

D3D9Caps& GetD3D9Caps();

void FillD3D9GraphicsCaps(const D3D9AdapterChoice& adapter, GraphicsCaps& caps, D3D9Caps& d3d);
// The workarounds for a vendor and driver version (high and low 32-bit words); part of the fill.
void ApplyD3D9DriverWorkarounds(unsigned vendorId, unsigned driverHigh, unsigned driverLow, GraphicsCaps& caps,
                                D3D9Caps& d3d);
