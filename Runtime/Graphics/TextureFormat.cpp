/*
 * Classifies texture formats by number and computes the byte size of an image from them. The size
 * calculation tries the block size first and falls back to the bytes per pixel, so a format in
 * neither table has size 0.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>

bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

bool IsCrunchTextureFormat(int format)
{
    return format == 28 || format == 29;
}

bool IsATCTextureFormat(int format)
{
    return format == 35 || format == 36;
}

bool IsPixelTextureFormat(int format)
{
    // Derived from the table below, so a new pixel format needs an entry only there.
    return GetBytesPerPixel(format) != 0;
}

int GetBytesPerPixel(int format)
{
    switch (format)
    {
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444: return 2;
        case kTexFormatRGBA32:
        case kTexFormatARGB32:   return 4;
        default:                 return 0;
    }
}

int GetBlockBytes(int format)
{
    switch (format)
    {
        case kTexFormatDXT1: return 8;
        case kTexFormatDXT5: return 16;
        default:             return 0;
    }
}

size_t CalculateImageSize(int width, int height, int format)
{
    if (width < 0 || height < 0)
        return 0;
    // Partial blocks count as whole ones: a 5x5 DXT1 image takes 2 * 2 blocks of 8 bytes, 32 in
    // all.
    if (const int blockBytes = GetBlockBytes(format))
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockBytes);
    return size_t(width) * size_t(height) * size_t(GetBytesPerPixel(format));
}
