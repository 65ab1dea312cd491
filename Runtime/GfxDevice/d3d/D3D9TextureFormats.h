#pragma once

// The engine's texture and render-texture formats as Direct3D 9 formats, and the row an upload
// uses given what the adapter supports.

#include "External/D3D9/D3D9.h"

struct D3D9Caps;

struct D3D9TextureFormatRow
{
    int       row;            // the engine format the row stands for
    D3DFORMAT format;         // D3DFMT_UNKNOWN where the engine format has no direct form
    int       uploadLayout;   // the engine format the pixels become before the copy; 0 as they are, -1 none
};

const int kD3D9TextureFormatRowCount = 22;   // engine formats 0 to 21
const int kD3D9RenderTextureFormatCount = 22;
const DWORD kD3D9NoFormat = 0xFFFFFFFFu;     // a render-texture format without a Direct3D form

// The row's format for engine formats 0-21; D3DFMT_UNKNOWN for any other.
D3DFORMAT GetD3DTextureFormat(int textureFormat);
// The row an upload of the format uses (sRGB data always goes through A8R8G8B8).
const D3D9TextureFormatRow& GetD3DTextureFormatInfo(int textureFormat, bool sRGB, const D3D9Caps& caps);
// The Direct3D form of a render-texture format, kD3D9NoFormat for those without one.
DWORD GetD3DRenderTextureFormat(int renderTextureFormat);
