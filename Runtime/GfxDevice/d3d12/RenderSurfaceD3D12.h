#pragma once

// The device's render-surface record: the engine's description followed by what drawing needs
// of the surface (D3D12RenderSurface). Colour and depth surfaces share the layout.

#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/D3D12RenderSurface.h"

// Bits of a surface's flags the device reads.
enum RenderSurfaceD3D12Flags : uint32_t
{
    kSurfaceD3D12Mipmapped = 0x02,
    kSurfaceD3D12SRGB = 0x04,        // rendered through sRGB views
    kSurfaceD3D12ShadowMap = 0x08,   // a depth surface sampled with comparisons
    kSurfaceD3D12RandomWrite = 0x10,
    kSurfaceD3D12AutoMips = 0x80,    // with kSurfaceD3D12Mipmapped: the device draws the mipmaps
};

// The texture of a surface that is not sampled (the back buffer's).
const TextureID kD3D12NoTexture = -1;

// The record's descriptors are its own: a copy of the record gets copies of them.
struct RenderSurfaceD3D12 : RenderSurfaceBase
{
    D3D12RenderSurface                       native;
    int                                      renderTextureFormat;
    D3D12CpuDescriptorAllocator::Descriptor  srv;          // sampled as, when the surface has a texture
    D3D12CpuDescriptorAllocator::Descriptor  uav;          // random writes
    // Single-level views of a mipmapped colour surface, (levels - 1) a face, for mip generation.
    D3D12CpuDescriptorAllocator::Descriptor* mipViews;
    int                                      mipViewCount;
};

// The DXGI formats of a render-texture format (0 to 21): the resource it is made in, typeless
// where views of two forms are made, and the view format of its clear values and resolves;
// DXGI_FORMAT_UNKNOWN where it cannot be rendered to.
DXGI_FORMAT GetD3D12RenderSurfaceResourceFormat(int renderTextureFormat);
DXGI_FORMAT GetD3D12RenderSurfaceClearFormat(int renderTextureFormat);
// The levels of a colour surface: the whole chain of its sides when it is mipmapped and not of a
// depth format, else one.
int GetD3D12RenderSurfaceMipCount(uint32_t flags, int renderTextureFormat, int width, int height, int depth);
