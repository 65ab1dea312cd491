/*
 * Decodes DXT1, DXT3 and DXT5 data to RGBA32 on the CPU and offers this to the graphics devices.
 * DecompressTexture checks its arguments, walks the blocks in row order and has the colour decoder
 * write whole pixels before an alpha decoder replaces their fourth byte. DecompressForDevice and
 * WarnForDevice adapt the public functions to the device's function table. That table is installed
 * and removed by a registration object at the end, so the devices need no direct call into this
 * code.
 */
#include "Runtime/Graphics/Compression/TextureDecompression.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>

// An uncompressed format answers false without the device being asked, even if the device lacks
// it.
bool IsCompressedFormatUnsupported(TextureFormat format)
{
    return IsAnyCompressedTextureFormat(format) && !GetGraphicsCaps().SupportsTextureFormat(format);
}

void LogSoftwareDecompressionWarning(TextureFormat format)
{
    const char* family = nullptr;
    // The range tests rely on the formats of a family standing next to each other in the
    // enumeration. A format added between two ends is reported under that family.
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        family = "DXT";
    else if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        family = "PVRTC";
    else if (format == kTexFormatETC_RGB4)
        family = "ETC";
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        family = "ATC";
    else if (format >= kTexFormatEAC4bppA && format <= kTexFormatEAC8bppB)
        family = "EAC";
    else if (format >= kTexFormatETC2_RGB4 && format <= kTexFormatETC2_RGBA8)
        family = "ETC2";
    else if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        family = "ASTC";
    else if (IsCompressedCrunchTextureFormat(format))
        family = "Crunch";
    if (family != nullptr)
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", int(format));
}

namespace
{
// Widens 5 and 6 bit channels by repeating their top bits in the low ones, so that 0 stays 0 and
// the maximum becomes 255. A 5 bit 16 gives 128 | 4 = 132.
void ExpandColor565(uint32_t v, uint8_t out[4])
{
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    out[0] = uint8_t(r << 3 | r >> 2);
    out[1] = uint8_t(g << 2 | g >> 4);
    out[2] = uint8_t(b << 3 | b >> 2);
    out[3] = 255;
}

// Writes the 16 colours of a colour block into the 4 x 4 pixels at destination.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColors, uint8_t* destination, size_t rowBytes)
{
    const uint32_t c0 = block[0] | uint32_t(block[1]) << 8;
    const uint32_t c1 = block[2] | uint32_t(block[3]) << 8;
    uint8_t palette[4][4];
    ExpandColor565(c0, palette[0]);
    ExpandColor565(c1, palette[1]);
    // The order of the endpoints selects the palette: c0 > c1 means four opaque colours, otherwise
    // three colours and a transparent one. DXT3 and DXT5 pass allowThreeColors as false and get
    // four colours in either order.
    if (c0 > c1 || !allowThreeColors)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Endpoints 255 and 0 give 170 and 85; the division rounds down.
            palette[2][c] = uint8_t((2 * palette[0][c] + palette[1][c]) / 3);
            palette[3][c] = uint8_t((palette[0][c] + 2 * palette[1][c]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int c = 0; c < 3; ++c)
            palette[2][c] = uint8_t((palette[0][c] + palette[1][c]) >> 1);
        palette[2][3] = 255;
        // Index 3 is transparent black in the three colour case.
        std::memset(palette[3], 0, 4);
    }
    for (int row = 0; row < 4; ++row)
    {
        // One byte per row, two bits per pixel, the leftmost pixel in the lowest bits: 0xE4
        // selects 0, 1, 2, 3.
        const uint8_t bits = block[4 + row];
        uint8_t* out = destination + row * rowBytes;
        for (int column = 0; column < 4; ++column)
            std::memcpy(out + column * 4, palette[(bits >> (2 * column)) & 3], 4);
    }
}

// Sets the alpha bytes alone and leaves the colours. A 4 bit value times 17 spans the full byte
// range: 8 becomes 136 and 15 becomes 255.
void DecodeExplicitAlphaBlock(const uint8_t* block, uint8_t* destination, size_t rowBytes)
{
    for (int row = 0; row < 4; ++row)
    {
        const uint32_t bits = block[2 * row] | uint32_t(block[2 * row + 1]) << 8;
        for (int column = 0; column < 4; ++column)
            destination[row * rowBytes + column * 4 + 3] = uint8_t(((bits >> (4 * column)) & 15) * 17);
    }
}

void DecodeInterpolatedAlphaBlock(const uint8_t* block, uint8_t* destination, size_t rowBytes)
{
    const int a0 = block[0], a1 = block[1];
    uint8_t palette[8] = { uint8_t(a0), uint8_t(a1) };
    // With a0 > a1 six steps lie between the endpoints: 255 and 0 give (6 * 255 + 3) / 7 = 219 at
    // index 2. Otherwise there are four steps, and indices 6 and 7 are fixed at 0 and 255. The
    // added 3 or 2 rounds to nearest.
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 16 indices of 3 bits do not align to bytes within a row, but 8 of them fill 3 bytes
    // exactly. The halves therefore start at bytes 2 and 5 and cover two rows each.
    for (int half = 0; half < 2; ++half)
    {
        const uint8_t* bytes = block + 2 + 3 * half;
        const uint32_t bits = bytes[0] | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
        for (int i = 0; i < 8; ++i)
        {
            const int pixel = half * 8 + i;
            destination[(pixel >> 2) * rowBytes + (pixel & 3) * 4 + 3] = palette[(bits >> (3 * i)) & 7];
        }
    }
}
}

bool DecompressTexture(TextureFormat format, int width, int height, int, const void* source,
                       int destinationWidth, int destinationHeight, void* destination)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    // Blocks are written whole, so a 6x6 image needs a destination of at least 8x8. This check
    // must precede the loop, which writes without further tests.
    if (destinationWidth < blocksWide * 4 || destinationHeight < blocksHigh * 4)
        return false;
    const size_t rowBytes = size_t(destinationWidth) * 4;
    const uint8_t* block = static_cast<const uint8_t*>(source);
    uint8_t* pixels = static_cast<uint8_t*>(destination);
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            uint8_t* out = pixels + size_t(by) * 4 * rowBytes + size_t(bx) * 16;
            if (format == kTexFormatDXT1)
            {
                DecodeColorBlock(block, true, out, rowBytes);
                block += 8;
                continue;
            }
            // Colour has to come first, since it sets alpha to 255 and would wipe out decoded
            // alpha. It sits in the second 8 bytes of the block, behind the alpha.
            DecodeColorBlock(block + 8, false, out, rowBytes);
            if (format == kTexFormatDXT3)
                DecodeExplicitAlphaBlock(block, out, rowBytes);
            else
                DecodeInterpolatedAlphaBlock(block, out, rowBytes);
            block += 16;
        }
    return true;
}

namespace
{
// What the devices reach for data they cannot sample.
bool DecompressForDevice(int format, int width, int height, const void* source, int destinationWidth, int destinationHeight,
                         void* destination)
{
    return DecompressTexture(TextureFormat(format), width, height, 0, source, destinationWidth, destinationHeight, destination);
}

void WarnForDevice(int format)
{
    LogSoftwareDecompressionWarning(TextureFormat(format));
}

// Handed out by address, so it must live as long as it is installed.
const SoftwareTextureDecompression kDeviceDecompression = { &DecompressForDevice, &WarnForDevice };

void InstallDeviceDecompression(void*) { SetSoftwareTextureDecompression(&kDeviceDecompression); }
void RemoveDeviceDecompression(void*) { SetSoftwareTextureDecompression(nullptr); }

InitCleanupRegistration gDeviceDecompression(InstallDeviceDecompression, RemoveDeviceDecompression);
}
