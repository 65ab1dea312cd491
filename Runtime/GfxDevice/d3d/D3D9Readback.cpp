/*
 * Unpacks one surface pixel into RGBA bytes and tells how many bytes such a pixel takes; both
 * switches must list the same formats, since one answers false and the other 0 for the rest.
 */
#include "Runtime/GfxDevice/d3d/D3D9Readback.h"

bool ConvertD3D9PixelToRGBA(D3DFORMAT format, const uint8_t* pixel, uint8_t rgba[4])
{
    // Joins the low byte first. This reads two bytes before the format is checked, so even a
    // refused format needs a pixel of two bytes.
    const unsigned v = pixel[0] | (pixel[1] << 8);
    switch (format)
    {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            rgba[0] = pixel[2];
            rgba[1] = pixel[1];
            rgba[2] = pixel[0];
            rgba[3] = format == D3DFMT_A8R8G8B8 ? pixel[3] : 255;
            return true;
        case D3DFMT_R5G6B5:
            // Shifting leaves the low bits zero, so full white 0xFFFF becomes 248, 252, 248 and
            // not 255.
            rgba[0] = static_cast<uint8_t>((v >> 11) << 3);
            rgba[1] = static_cast<uint8_t>(((v >> 5) & 63) << 2);
            rgba[2] = static_cast<uint8_t>((v & 31) << 3);
            rgba[3] = 255;
            return true;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
            rgba[0] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
            rgba[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
            rgba[2] = static_cast<uint8_t>((v & 31) << 3);
            rgba[3] = format == D3DFMT_X1R5G5B5 || (v & 0x8000) != 0 ? 255 : 0;
            return true;
        default:
            return false;
    }
}

int GetD3D9ReadbackPixelBytes(D3DFORMAT format)
{
    switch (format)
    {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return 4;
        case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
            return 2;
        default:
            return 0;
    }
}
