#pragma once

// What drawing needs of a render surface: the resource, the formats of its render-target views
// (with and without sRGB writes), their dimension and sample count, for a depth surface the
// description of its depth-stencil view, and the texture it is sampled as.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct D3D12RenderSurface
{
    ID3D12Resource*               resource = nullptr;
    DXGI_FORMAT                   linearFormat = DXGI_FORMAT_UNKNOWN;   // render-target views without sRGB writes
    DXGI_FORMAT                   viewFormat = DXGI_FORMAT_UNKNOWN;     // with sRGB writes
    D3D12_RTV_DIMENSION           viewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
    UINT                          sampleCount = 1;
    D3D12_DEPTH_STENCIL_VIEW_DESC depthView = {};                       // depth surfaces; its format is the target's
    TextureID                     texture = -1;                         // -1: none (the back buffer)
    int                           height = 0;
    bool                          backBuffer = false;                   // rectangles are given bottom-up
};
