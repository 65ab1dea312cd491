/*
 * Looks engine format numbers up in fixed tables. GetD3DTextureFormat and
 * GetD3DRenderTextureFormat answer from the tables alone, while GetD3DTextureFormatInfo also
 * weighs the adapter's capabilities and falls back to A8R8G8B8. The rows it returns by reference
 * are constants here, so callers may keep them.
 */
#include "Runtime/GfxDevice/d3d/D3D9TextureFormats.h"

#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"

namespace
{
// The index is the engine format, whatever the row field says: entry 0 carries row 22. Inserting a
// row in the middle would shift the later formats.
const D3D9TextureFormatRow kRows[kD3D9TextureFormatRowCount] = {
    {22, D3DFMT_UNKNOWN, -1},
    {1, D3DFMT_A8, 1},
    {2, D3DFMT_A4R4G4B4, 2},
    {3, D3DFMT_X8R8G8B8, 14},
    {4, D3DFMT_A8R8G8B8, 14},
    {5, D3DFMT_A8R8G8B8, 14},
    {6, D3DFMT_A32B32G32R32F, 0},
    {7, D3DFMT_R5G6B5, 7},
    {8, D3DFMT_X8R8G8B8, 14},
    {9, D3DFMT_L16, 0},
    {10, D3DFMT_DXT1, 0},
    {11, D3DFMT_DXT3, 0},
    {12, D3DFMT_DXT5, 0},
    {13, D3DFMT_A4R4G4B4, 2},
    {14, D3DFMT_UNKNOWN, 0},
    {15, D3DFMT_R16F, 0},
    {16, D3DFMT_G16R16F, 0},
    {17, D3DFMT_A16B16G16R16F, 0},
    {18, D3DFMT_R32F, 0},
    {19, D3DFMT_G32R32F, 0},
    {20, D3DFMT_A32B32G32R32F, 0},
    {21, D3DFMT_G8R8_G8B8, 0},
};
const D3D9TextureFormatRow kAlphaSubstitute = {9, D3DFMT_A8L8, 9};
const D3D9TextureFormatRow kDecodedOpaque = {34, D3DFMT_X8R8G8B8, 14};
const D3D9TextureFormatRow kDecodedAlpha = {36, D3DFMT_A8R8G8B8, 14};

const DWORD kRenderTextureFormats[kD3D9RenderTextureFormatCount] = {
    D3DFMT_A8R8G8B8, D3DFMT_R32F, D3DFMT_A16B16G16R16F, D3DFMT_D16, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5,
    kD3D9NoFormat, D3DFMT_A2R10G10B10, kD3D9NoFormat, D3DFMT_A16B16G16R16, D3DFMT_A32B32G32R32F, D3DFMT_G32R32F,
    D3DFMT_G16R16F, D3DFMT_R32F, D3DFMT_R16F, D3DFMT_L8, kD3D9NoFormat, kD3D9NoFormat, kD3D9NoFormat, kD3D9NoFormat,
    kD3D9NoFormat,
};

// Formats 35 and 36 are decoded on the CPU; 35 carries no alpha, 36 does.
bool DecodedFormatHasAlpha(int textureFormat)
{
    return textureFormat == 36;
}
}

D3DFORMAT GetD3DTextureFormat(int textureFormat)
{
    if (textureFormat < 0 || textureFormat >= kD3D9TextureFormatRowCount)
        return D3DFMT_UNKNOWN;
    return kRows[textureFormat].format;
}

const D3D9TextureFormatRow& GetD3DTextureFormatInfo(int textureFormat, bool sRGB, const D3D9Caps& caps)
{
    // Row 5 is A8R8G8B8 with upload layout 14, the answer when the wanted format cannot be used.
    const D3D9TextureFormatRow& fallback = kRows[5];
    // Comes first, so sRGB data skips even a supported DXT format.
    if (sRGB)
        return fallback;
    if (textureFormat == 1 && !caps.hasTextureFormatA8)
        return caps.hasTextureFormatA8L8 ? kAlphaSubstitute : fallback;
    // A DXT format that passes here must still have its own flag in hasBaseTextureFormat below.
    if (textureFormat >= 10 && textureFormat <= 12 && !caps.hasS3TCCompression)
        return fallback;
    // 34 to 36 lie beyond the table, so they must be caught before the range check, which would
    // give them the fallback row.
    if (textureFormat == 34)
        return kDecodedOpaque;
    if (textureFormat == 35 || textureFormat == 36)
        return DecodedFormatHasAlpha(textureFormat) ? kDecodedAlpha : kDecodedOpaque;
    if (textureFormat >= 0 && textureFormat < kD3D9TextureFormatRowCount)
        return caps.hasBaseTextureFormat[textureFormat] ? kRows[textureFormat] : fallback;
    return fallback;
}

DWORD GetD3DRenderTextureFormat(int renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kD3D9RenderTextureFormatCount)
        return kD3D9NoFormat;
    return kRenderTextureFormats[renderTextureFormat];
}
