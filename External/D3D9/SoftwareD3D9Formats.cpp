/*
 * Looks up the size and kind of a pixel format and converts clear values into the bytes of one
 * pixel. The lookups keep no state and can be called in any order. Colour and depth have separate
 * writers: the colour writer returns false for a format it has no rule for, while the depth writer
 * derives the layout from the pixel size and has no failure result, so its caller has to pass a
 * depth format. The clear test runs the real colour writer on a scratch pixel, which keeps the two
 * in agreement.
 */
#include "External/D3D9/SoftwareD3D9Formats.h"

#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int SoftwareD3D9BytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
        case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_R3G3B2:
            return 1;
        case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2: case D3DFMT_X4R4G4B4: case D3DFMT_A8L8: case D3DFMT_L16: case D3DFMT_R16F:
        case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_INDEX16:
            return 2;
        case D3DFMT_R8G8B8:
            return 3;
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_G16R16F: case D3DFMT_R32F:
        case D3DFMT_D32: case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4:
            return 4;
        case D3DFMT_A16B16G16R16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
            return 8;
        case D3DFMT_A32B32G32R32F:
            return 16;
        default:
            break;
    }
    if (format == kD3DFormatINTZ)
        return 4;
    if (format == kD3DFormatDF16)
        return 2;
    return 0;
}

int SoftwareD3D9BlockBytes(D3DFORMAT format)
{
    if (format == D3DFMT_DXT1)
        return 8;
    return format == D3DFMT_DXT3 || format == D3DFMT_DXT5 ? 16 : 0;
}

bool SoftwareD3D9IsDepthFormat(D3DFORMAT format)
{
    switch (format)
    {
        case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D32: case D3DFMT_D24S8:
        case D3DFMT_D24X8: case D3DFMT_D24X4S4:
            return true;
        default:
            return format == kD3DFormatINTZ || format == kD3DFormatDF16;
    }
}

bool SoftwareD3D9HasStencil(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1 || format == kD3DFormatINTZ;
}

bool SoftwareD3D9CanClearColor(D3DFORMAT format)
{
    // Sixteen bytes fit the widest colour the writer stores, A32B32G32R32F; a wider format would
    // need a larger buffer. The result depends on the format alone, so colour 0 serves.
    uint8_t scratch[16];
    return SoftwareD3D9WriteColor(format, 0, scratch);
}

namespace
{
float Channel(D3DCOLOR color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

void Store16(uint8_t* pixel, uint32_t value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(pixel, &v, 2);
}

void Store32(uint8_t* pixel, uint32_t value)
{
    std::memcpy(pixel, &value, 4);
}

void StoreHalves(uint8_t* pixel, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        Store16(pixel + 2 * i, FloatToHalfConverter::Convert(values[i]));
}
}

bool SoftwareD3D9WriteColor(D3DFORMAT format, D3DCOLOR color, uint8_t* pixel)
{
    const uint32_t a = color >> 24, r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    // Red, green, blue, alpha is also the memory order of the float formats, so one with fewer
    // channels copies just the front of this array.
    const float rgba[4] = {Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24)};
    switch (format)
    {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            Store32(pixel, color);
            return true;
        case D3DFMT_R5G6B5:
            // Channels lose their low bits without rounding: 0xFFFF8000 gives 31, 32 and 0, which
            // pack to 0xFC00.
            Store16(pixel, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            return true;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
            // The single alpha bit is set from 128 up and clear at 127; X1R5G5B5 gets the same
            // bit.
            Store16(pixel, (a >= 128 ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            return true;
        case D3DFMT_R32F:
            std::memcpy(pixel, rgba, 4);
            return true;
        case D3DFMT_G32R32F:
            std::memcpy(pixel, rgba, 8);
            return true;
        case D3DFMT_A32B32G32R32F:
            std::memcpy(pixel, rgba, 16);
            return true;
        case D3DFMT_R16F:
            StoreHalves(pixel, rgba, 1);
            return true;
        case D3DFMT_G16R16F:
            StoreHalves(pixel, rgba, 2);
            return true;
        case D3DFMT_A16B16G16R16F:
            StoreHalves(pixel, rgba, 4);
            return true;
        default:
            return false;
    }
}

void SoftwareD3D9WriteDepthStencil(D3DFORMAT format, bool depth, float z, bool stencil, DWORD value, uint8_t* pixel)
{
    // Double matters for D32: 4294967295 has no exact float value and would round up to 2^32, one
    // past what 32 bits hold.
    const double clamped = std::min(std::max(static_cast<double>(z), 0.0), 1.0);
    if (SoftwareD3D9BytesPerPixel(format) == 2)
    {
        if (format == D3DFMT_D15S1)
        {
            // Depth sits in the upper 15 bits and stencil in bit 0, so the part not being written
            // is kept from the old value. Depth 0.5 gives 16384, shifted to 0x8000.
            uint16_t old;
            std::memcpy(&old, pixel, 2);
            const uint32_t d = depth ? static_cast<uint32_t>(std::lround(clamped * 32767.0)) << 1 : (old & 0xFFFEu);
            const uint32_t s = stencil ? (value & 1u) : (old & 1u);
            Store16(pixel, d | s);
            return;
        }
        if (depth)
            Store16(pixel, static_cast<uint32_t>(std::lround(clamped * 65535.0)));
        return;
    }
    if (format == D3DFMT_D32)
    {
        // llround, because long can be 32 bits wide and could not hold the upper half of this
        // range.
        if (depth)
            Store32(pixel, static_cast<uint32_t>(std::llround(clamped * 4294967295.0)));
        return;
    }
    // 24-bit depth in the high bits, stencil (8 or 4 bits) in the low byte.
    uint32_t old;
    std::memcpy(&old, pixel, 4);
    // Stencil 0x1F is stored as 0x0F in D24X4S4. For a format without stencil the mask is 0, so a
    // stencil write zeroes the low byte.
    const uint32_t stencilMask = format == D3DFMT_D24X4S4 ? 0x0Fu : (SoftwareD3D9HasStencil(format) ? 0xFFu : 0u);
    const uint32_t d = depth ? static_cast<uint32_t>(std::lround(clamped * 16777215.0)) << 8 : (old & 0xFFFFFF00u);
    const uint32_t s = stencil ? (value & stencilMask) : (old & 0xFFu);
    Store32(pixel, d | s);
}
