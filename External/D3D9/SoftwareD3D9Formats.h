#pragma once

// Pixel layouts of the Direct3D 9 software runtime: how many bytes a format's pixel takes, whether
// it is a depth format with stencil, and how a clear colour or depth is written into its bytes.

#include "External/D3D9/D3D9.h"

#include <cstddef>
#include <cstdint>

// Bytes per pixel; 0 for formats the runtime keeps no bytes for (block-compressed, unknown).
int SoftwareD3D9BytesPerPixel(D3DFORMAT format);
// Bytes of one 4x4 block of a block-compressed format (DXT1 8, DXT3 and DXT5 16); 0 for others.
int SoftwareD3D9BlockBytes(D3DFORMAT format);
bool SoftwareD3D9IsDepthFormat(D3DFORMAT format);
bool SoftwareD3D9HasStencil(D3DFORMAT format);
// Whether Clear can write a colour into the format.
bool SoftwareD3D9CanClearColor(D3DFORMAT format);
// Writes the packed A8R8G8B8 colour into one pixel of the format; false when it has no colour rule.
bool SoftwareD3D9WriteColor(D3DFORMAT format, D3DCOLOR color, uint8_t* pixel);
// Writes depth (clamped to 0..1) and/or stencil into one pixel of a depth format.
void SoftwareD3D9WriteDepthStencil(D3DFORMAT format, bool depth, float z, bool stencil, DWORD value, uint8_t* pixel);
