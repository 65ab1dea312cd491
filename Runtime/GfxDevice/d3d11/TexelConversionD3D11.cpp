/*
 * Rewrites texels on the processor: format 9 becomes grey and two packed 16-bit formats become
 * RGBA32 here, and other pairs go to ConvertTextureImageGLES. Callers provide a destination large
 * enough for width * height texels without row padding.
 */
#include "Runtime/GfxDevice/d3d11/TexelConversionD3D11.h"

#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

namespace
{
// 16-bit ARGB4444 and RGB565 into RGBA32; the layouts the shared converter leaves out.
bool ConvertPackedToRGBA32(int format, const uint8_t* source, uint8_t* destination, int texels)
{
    for (int i = 0; i < texels; ++i)
    {
        // Built from single bytes, low byte first, so the source needs no 16-bit alignment.
        const uint16_t value = static_cast<uint16_t>(source[2 * i] | (source[2 * i + 1] << 8));
        uint8_t* out = destination + 4 * i;
        if (format == 2)
        {
            // Times 17 spreads 4 bits over 8: 0 stays 0, 8 becomes 136 and 15 becomes 255.
            out[0] = static_cast<uint8_t>(((value >> 8) & 0xF) * 17);
            out[1] = static_cast<uint8_t>(((value >> 4) & 0xF) * 17);
            out[2] = static_cast<uint8_t>((value & 0xF) * 17);
            out[3] = static_cast<uint8_t>((value >> 12) * 17);
        }
        else if (format == 7)
        {
            // Scaled so that the top value reaches 255; division truncates, so 16 of 31 gives 131.
            out[0] = static_cast<uint8_t>(((value >> 11) & 0x1F) * 255 / 31);
            out[1] = static_cast<uint8_t>(((value >> 5) & 0x3F) * 255 / 63);
            out[2] = static_cast<uint8_t>((value & 0x1F) * 255 / 31);
            out[3] = 255;
        }
        else
            return false;
    }
    return true;
}
}

bool ConvertD3D11Texels(int format, const uint8_t* source, int destinationFormat, uint8_t* destination, int width, int height)
{
    const int texels = width * height;
    if (format == 9)
    {
        for (int i = 0; i < texels; ++i)
        {
            // The low byte is dropped: 0x80FF gives 128. Three equal colour bytes read the same as
            // RGBA or BGRA, so destinationFormat is not looked at.
            const uint8_t high = source[2 * i + 1];
            uint8_t* out = destination + 4 * i;
            out[0] = out[1] = out[2] = high;
            out[3] = 255;
        }
        return true;
    }
    if (destinationFormat == 4 && (format == 2 || format == 7))
        return ConvertPackedToRGBA32(format, source, destination, texels);
    return ConvertTextureImageGLES(format, source, destinationFormat, destination, width, height);
}
