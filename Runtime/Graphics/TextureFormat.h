#pragma once

#include <cstddef>

// Pixel formats of textures; the values are stored in files.
enum TextureFormat
{
    kTexFormatNone     = -1,  // unset
    kTexFormatARGB4444 = 2,   // 16-bit: a in bits 12-15, r 8-11, g 4-7, b 0-3
    kTexFormatRGBA32   = 4,   // bytes r, g, b, a
    kTexFormatARGB32   = 5,   // bytes a, r, g, b
    kTexFormatDXT1     = 10,  // 4x4 blocks of 8 bytes
    kTexFormatDXT5     = 12,  // 4x4 blocks of 16 bytes
    kTexFormatRGBA4444 = 13,  // 16-bit: r in bits 12-15, g 8-11, b 4-7, a 0-3
};

// true for the block-compressed formats 10-12, 28-36 and 41-59
bool IsCompressedTextureFormat(int format);
// true for the two Crunch-compressed formats 28 and 29
bool IsCrunchTextureFormat(int format);
// true for the two ATC formats 35 and 36
bool IsATCTextureFormat(int format);
// true for the formats with a per-pixel view: 2, 4, 5 and 13
bool IsPixelTextureFormat(int format);
// bytes of one pixel of a pixel format; 0 for other formats
int GetBytesPerPixel(int format);
// bytes of one 4x4 block of DXT1 (8) or DXT5 (16); 0 for other formats
int GetBlockBytes(int format);
// byte size of one image of that size: block formats count whole 4x4 blocks; 0 for an unknown
// format or a negative size
size_t CalculateImageSize(int width, int height, int format);
