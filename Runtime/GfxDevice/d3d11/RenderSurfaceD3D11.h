#pragma once

// The Direct3D 11 render surface record: the engine's surface head followed by the native
// texture and views behind it. Colour surfaces keep a render-target view per mip level (and cube
// face) in two forms, keyed mip << 4 | face, plus 8 for the linear form.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Bits of RenderSurfaceBase::flags the Direct3D 11 device reads.
enum RenderSurfaceFlagsD3D11 : uint32_t
{
    kSurfaceD3D11Mipmaps = 0x02,
    kSurfaceD3D11SRGB = 0x04,
    kSurfaceD3D11ShadowMap = 0x08,
    kSurfaceD3D11RandomWrite = 0x10,
    kSurfaceD3D11NoDepthBinding = 0x20,     // a depth surface below 11.0 that is only sampled
    kSurfaceD3D11AutoMipmaps = 0x80,
};

struct D3D11RenderTargetViewEntry
{
    int key;
    ID3D11RenderTargetView* view;
};

const int kD3D11MaxSurfaceViews = 16 * 6 * 2;   // every level of the largest cube, both forms

struct RenderSurfaceD3D11 : RenderSurfaceBase
{
    ID3D11Resource* texture;
    ID3D11ShaderResourceView* srv;          // sampling (sRGB form for an sRGB surface from 10.0)
    ID3D11ShaderResourceView* srvMips;      // linear form for mip generation, with more than one level
    D3D11RenderTargetViewEntry views[kD3D11MaxSurfaceViews];
    int viewCount;
    ID3D11DepthStencilView* dsv;
    int format;                             // RenderTextureFormat of a colour, DepthBufferFormat of a depth surface
};

// The most samples up to samples that the format renders with, halving from samples; 1 at worst.
int GetSupportedD3D11SampleCount(int samples, DXGI_FORMAT format);
// The view of the key, or null.
ID3D11RenderTargetView* FindSurfaceView(const RenderSurfaceD3D11& surface, int key);
// Releases the texture and views and resets the record to an empty 2D surface of one sample,
// keeping its kind.
void ReleaseSurfaceObjects(RenderSurfaceD3D11& surface);
// Takes a swap chain's buffer as the surface's texture with its two render-target views, the
// primary one sRGB when the surface is; views of one array slice when slice is not negative (an
// eye of a stereo chain). False when a view cannot be made.
bool MakeSwapChainColorViews(RenderSurfaceD3D11& color, ID3D11Texture2D* buffer, int slice = -1);
