#pragma once

#include <cstdint>

// Pixel formats of textures, images and device uploads; the values are stored in files. Values
// 0, 23-27 and 37-40 are not texture formats (23 is a pixel layout of the converters only).
enum TextureFormat
{
    kTexFormatNone             = -1,  // unset
    kTexFormatAlpha8           = 1,
    kTexFormatARGB4444         = 2,   // 16-bit: a in bits 12-15, r 8-11, g 4-7, b 0-3
    kTexFormatRGB24            = 3,   // bytes r, g, b
    kTexFormatRGBA32           = 4,   // bytes r, g, b, a
    kTexFormatARGB32           = 5,   // bytes a, r, g, b
    kTexFormatARGBFloat        = 6,   // floats a, r, g, b
    kTexFormatRGB565           = 7,   // 16-bit: r in bits 11-15, g 5-10, b 0-4
    kTexFormatBGR24            = 8,   // bytes b, g, r
    kTexFormatR16              = 9,   // one 16-bit unsigned normalised channel
    kTexFormatDXT1             = 10,  // 4x4 blocks of 8 bytes
    kTexFormatDXT3             = 11,  // 4x4 blocks of 16 bytes
    kTexFormatDXT5             = 12,  // 4x4 blocks of 16 bytes
    kTexFormatRGBA4444         = 13,  // 16-bit: r in bits 12-15, g 8-11, b 4-7, a 0-3
    kTexFormatBGRA32           = 14,  // bytes b, g, r, a
    kTexFormatRHalf            = 15,
    kTexFormatRGHalf           = 16,
    kTexFormatRGBAHalf         = 17,
    kTexFormatRFloat           = 18,
    kTexFormatRGFloat          = 19,
    kTexFormatRGBAFloat        = 20,
    kTexFormatYUY2             = 21,  // packed 4:2:2 luma and chroma
    kTexFormatRGBFloat         = 23,  // floats r, g, b; internal to the pixel converters
    kTexFormatDXT1Crunched     = 28,
    kTexFormatDXT5Crunched     = 29,
    kTexFormatPVRTC_RGB2       = 30,
    kTexFormatPVRTC_RGBA2      = 31,
    kTexFormatPVRTC_RGB4       = 32,
    kTexFormatPVRTC_RGBA4      = 33,
    kTexFormatETC_RGB4         = 34,
    kTexFormatATC_RGB4         = 35,
    kTexFormatATC_RGBA8        = 36,
    kTexFormatEAC4bppA         = 41,
    kTexFormatEAC4bppB         = 42,
    kTexFormatEAC8bppA         = 43,
    kTexFormatEAC8bppB         = 44,
    kTexFormatETC2_RGB4        = 45,
    kTexFormatETC2_RGBA4       = 46,
    kTexFormatETC2_RGBA8       = 47,
    kTexFormatASTC_RGB_4x4     = 48,
    kTexFormatASTC_RGB_5x5     = 49,
    kTexFormatASTC_RGB_6x6     = 50,
    kTexFormatASTC_RGB_8x8     = 51,
    kTexFormatASTC_RGB_10x10   = 52,
    kTexFormatASTC_RGB_12x12   = 53,
    kTexFormatASTC_RGBA_4x4    = 54,
    kTexFormatASTC_RGBA_5x5    = 55,
    kTexFormatASTC_RGBA_6x6    = 56,
    kTexFormatASTC_RGBA_8x8    = 57,
    kTexFormatASTC_RGBA_10x10  = 58,
    kTexFormatASTC_RGBA_12x12  = 59,
};

// A pixel layout whose alpha is the first byte followed by blue, green and red; it exists only in
// the layout table.
const int kTexFormatLayoutABGR32 = 1000;

// Kinds of channels of a pixel layout.
enum TextureFormatLayoutKind
{
    kTexLayoutInteger   = 1,
    kTexLayoutFloat     = 0x100,
    kTexLayoutHalf      = 0x10000,
};

// One channel of a pixel layout: integer kinds give the bit count, shift and mask in a
// little-endian pixel word; float kinds give a count of 1, the component index and the bit
// 1 << index. A missing channel is all zero.
struct TextureFormatChannel
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

struct TextureFormatLayout
{
    uint32_t kind;
    uint32_t bytesPerPixel;
    TextureFormatChannel luminance;
    TextureFormatChannel alpha;
    TextureFormatChannel red;
    TextureFormatChannel green;
    TextureFormatChannel blue;
};

// true for 1-22, 28-36 and 41-61
bool IsValidTextureFormat(int format);
// true for the block-compressed formats 10-12, 28-36 and 41-59
bool IsAnyCompressedTextureFormat(int format);
// true for the two Crunch-compressed formats 28 and 29
bool IsCompressedCrunchTextureFormat(int format);
// true for the two ATC formats 35 and 36
bool IsCompressedATCTextureFormat(int format);
bool HasAlphaTextureFormat(int format);
// true for 15-17
bool IsHalfTextureFormat(int format);
// true for 6, 18-20 and 23
bool IsFloatTextureFormat(int format);
// bytes of one pixel; 0 for compressed and unnamed values
int GetBytesFromTextureFormat(int format);
int GetRowBytesFromWidthAndFormat(int width, int format);
// extra bytes allocated after pixel data: one pixel of an uncompressed format
int GetTextureFormatPadding(int format);
// the block size texture dimensions are rounded to
int GetTextureSizeAlignment(int format);
// the smallest mip dimension the format allows when reading pixels back
int GetMinimumTextureMipSizeForFormat(int format);
// bytes of one DXT1 (8) or DXT3/DXT5 (16) block; 0 for other formats
int GetBlockBytes(int format);
const TextureFormatLayout& GetTextureFormatLayout(int format);
// bytes of one level of width x height; then width and height are halved (at least 1)
uint32_t GetMipLevelSizeAndAdvance(int format, int& width, int& height);

// Predicates of render-texture formats.
bool IsDepthRTFormat(int renderTextureFormat);
bool IsHalfRTFormat(int renderTextureFormat);
bool IsFloatRTFormat(int renderTextureFormat);
