/*
 * Converts pixels between raw image memory and colour structs, singly, as bilinear samples or by
 * rectangle, and builds mip chains in place. ReadPixel and WritePixel hold the per-format layouts;
 * the image-level functions wrap or check coordinates, work out a byte address and hand it to
 * them. DXT data takes another path: DecompressBlockRegion decodes the touched 4x4 blocks into
 * temporary RGBA bytes, which the readers pick from and then free. Functions given a bare data
 * pointer assume rows without padding, while SetImagePixel follows the image's own row pitch.
 * Pixel reads of an unsupported format log an error and answer opaque white.
 */
#include "Runtime/Graphics/Images/PixelAccess.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const char kUnsupportedReadFormat[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char kUnsupportedWriteFormat[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const float kInverse255 = 1.0f / 255.0f;
const float kInverse15 = 1.0f / 15.0f;
const float kInverse31 = 1.0f / 31.0f;
const float kInverse63 = 1.0f / 63.0f;

bool IsDXTFormat(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Packed 16-bit pixels are stored low byte first whatever the host byte order: the bytes 0x7A,
// 0x1F load as 0x1F7A.
uint32_t LoadWord16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

void StoreWord16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// index counts channels, not bytes. The memcpy lets p have any alignment, as pixel rows need not
// start on a float boundary.
float LoadFloat(const uint8_t* p, int index)
{
    float v;
    std::memcpy(&v, p + 4 * index, 4);
    return v;
}

float LoadHalf(const uint8_t* p, int index)
{
    uint16_t h;
    std::memcpy(&h, p + 2 * index, 2);
    float v;
    HalfToFloat(h, v);
    return v;
}

void StoreFloats(uint8_t* p, const float* values, int count)
{
    std::memcpy(p, values, size_t(count) * 4);
}

// Writes the first count channels of values, two bytes each, so an RG format passes 2 and leaves
// the memory after its pixel alone.
void StoreHalves(uint8_t* p, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t h = FloatToHalfConverter::Convert(values[i]);
        std::memcpy(p + 2 * i, &h, 2);
    }
}

float ClampPixelChannel01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The cast truncates toward zero, so adding 0.5 rounds to nearest only for values that are not
// negative. Callers clamp and scale first: 0.25 * 15 = 3.75 becomes 4.
int RoundPixelChannel(float v)
{
    return int(v + 0.5f);
}

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, 1.5 gives 255 and -0.2 gives 0.
uint8_t PixelChannelToByte(float v)
{
    return uint8_t(int(ClampPixelChannel01(v) * 255.0f + 0.5f));
}

ColorRGBA32 PixelToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(PixelChannelToByte(c.r), PixelChannelToByte(c.g), PixelChannelToByte(c.b), PixelChannelToByte(c.a));
}

// Counts the channels of formats that store a leading run of r, g, b, a, so the writers can copy a
// prefix of a four-value array. Zero means the format does not fit that scheme; ARGBFloat is among
// these because its alpha comes first.
int HalfOrFloatChannels(int format)
{
    switch (format)
    {
        case kTexFormatRHalf: case kTexFormatRFloat:        return 1;
        case kTexFormatRGHalf: case kTexFormatRGFloat:      return 2;
        case kTexFormatRGBFloat:                            return 3;
        case kTexFormatRGBAHalf: case kTexFormatRGBAFloat:  return 4;
        default:                                            return 0;
    }
}
}

// This and the ColorRGBA32 version call each other, each for formats the other handles directly:
// byte formats are read there and widened here, float and half formats are read here and narrowed
// there. Keep the two delegated sets apart, or a format listed in both would recurse without end.
template<>
ColorRGBAf ReadPixel<ColorRGBAf>(const uint8_t* p, int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32:
        case kTexFormatARGB32: case kTexFormatBGR24: case kTexFormatBGRA32:
        {
            const ColorRGBA32 c = ReadPixel<ColorRGBA32>(p, format);
            return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        }
        // The 4444 and 565 formats are scaled straight from their bits rather than through 8-bit
        // colours, which would quantise them twice: a 5-bit 1 is 1/31 = 0.03226 here, but 8/255 =
        // 0.03137 by way of a byte.
        case kTexFormatARGB4444:
        {
            const uint32_t v = LoadWord16(p);
            return ColorRGBAf(((v >> 8) & 15) * kInverse15, ((v >> 4) & 15) * kInverse15, (v & 15) * kInverse15, (v >> 12) * kInverse15);
        }
        case kTexFormatRGBA4444:
        {
            const uint32_t v = LoadWord16(p);
            return ColorRGBAf((v >> 12) * kInverse15, ((v >> 8) & 15) * kInverse15, ((v >> 4) & 15) * kInverse15, (v & 15) * kInverse15);
        }
        case kTexFormatRGB565:
        {
            const uint32_t v = LoadWord16(p);
            return ColorRGBAf((v >> 11) * kInverse31, ((v >> 5) & 63) * kInverse63, (v & 31) * kInverse31, 1.0f);
        }
        case kTexFormatARGBFloat:  return ColorRGBAf(LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0));
        // Channels a format lacks read as 1, so a one-channel pixel of 0.5 becomes (0.5, 1, 1, 1).
        // Values are not clamped and may be negative or above 1.
        case kTexFormatRHalf:      return ColorRGBAf(LoadHalf(p, 0), 1.0f, 1.0f, 1.0f);
        case kTexFormatRFloat:     return ColorRGBAf(LoadFloat(p, 0), 1.0f, 1.0f, 1.0f);
        case kTexFormatRGHalf:     return ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), 1.0f, 1.0f);
        case kTexFormatRGFloat:    return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), 1.0f, 1.0f);
        case kTexFormatRGBAHalf:   return ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3));
        case kTexFormatRGBAFloat:  return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3));
        case kTexFormatRGBFloat:   return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0f);
        default:
            ErrorString(kUnsupportedReadFormat);
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

template<>
ColorRGBA32 ReadPixel<ColorRGBA32>(const uint8_t* p, int format)
{
    switch (format)
    {
        case kTexFormatAlpha8:   return ColorRGBA32(255, 255, 255, p[0]);
        case kTexFormatRGB24:    return ColorRGBA32(p[0], p[1], p[2], 255);
        case kTexFormatBGR24:    return ColorRGBA32(p[2], p[1], p[0], 255);
        case kTexFormatRGBA32:   return ColorRGBA32(p[0], p[1], p[2], p[3]);
        case kTexFormatARGB32:   return ColorRGBA32(p[1], p[2], p[3], p[0]);
        case kTexFormatBGRA32:   return ColorRGBA32(p[2], p[1], p[0], p[3]);
        case kTexFormatARGB4444:
        {
            // Multiplying a 4-bit value by 17 repeats its digit and maps 0..15 exactly onto
            // 0..255: 0x7 becomes 0x77 and 0xF becomes 0xFF.
            const uint32_t v = LoadWord16(p);
            return ColorRGBA32(uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17), uint8_t((v >> 12) * 17));
        }
        case kTexFormatRGBA4444:
        {
            const uint32_t v = LoadWord16(p);
            return ColorRGBA32(uint8_t((v >> 12) * 17), uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17));
        }
        case kTexFormatRGB565:
        {
            const uint32_t v = LoadWord16(p);
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            // The top bits of a channel are repeated in the low bits it lacks, so full intensity
            // reaches 255: a 5-bit 31 gives 248 | 7 = 255, and 1 gives 8 | 0 = 8.
            return ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255);
        }
        case kTexFormatARGBFloat: case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf:
        case kTexFormatRFloat: case kTexFormatRGFloat: case kTexFormatRGBAFloat: case kTexFormatRGBFloat:
            // Narrowing clamps to 0..1, so float values outside that range are lost in a
            // ColorRGBA32.
            return PixelToColor32(ReadPixel<ColorRGBAf>(p, format));
        default:
            ErrorString(kUnsupportedReadFormat);
            return ColorRGBA32(255, 255, 255, 255);
    }
}

// Writes exactly one pixel at p and nothing past it. Integer formats are settled in the switch;
// the others fall through to the shared float and half code, or are logged and leave p untouched.
void WritePixel(uint8_t* p, int format, const ColorRGBA32& c)
{
    switch (format)
    {
        case kTexFormatAlpha8:   p[0] = c.a; return;
        case kTexFormatRGB24:    p[0] = c.r; p[1] = c.g; p[2] = c.b; return;
        case kTexFormatBGR24:    p[0] = c.b; p[1] = c.g; p[2] = c.r; return;
        case kTexFormatRGBA32:   p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return;
        case kTexFormatARGB32:   p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; return;
        case kTexFormatBGRA32:   p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return;
        // Bytes are cut to their top bits, not rounded: 0xF8 and 0xFF both store 0xF. The
        // ColorRGBAf overload rounds instead, so the two can store different values for nearly the
        // same colour.
        case kTexFormatARGB4444: StoreWord16(p, uint32_t(c.a >> 4) << 12 | uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | uint32_t(c.b >> 4)); return;
        case kTexFormatRGBA4444: StoreWord16(p, uint32_t(c.r >> 4) << 12 | uint32_t(c.g >> 4) << 8 | uint32_t(c.b >> 4) << 4 | uint32_t(c.a >> 4)); return;
        case kTexFormatRGB565:   StoreWord16(p, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3)); return;
        default: break;
    }
    const int channels = HalfOrFloatChannels(format);
    if (channels == 0)
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    // Converts all four channels, though only the first channels of them are stored.
    const float values[4] = { c.r * kInverse255, c.g * kInverse255, c.b * kInverse255, c.a * kInverse255 };
    if (IsHalfTextureFormat(format))
        StoreHalves(p, values, channels);
    else
        StoreFloats(p, values, channels);
}

// Float and half formats take the values unclamped, so 3.0 stays 3.0 in RFloat; integer formats
// clamp to 0..1 and round. Packed 16-bit formats are built from the float directly to avoid a
// first rounding to 8 bits.
void WritePixel(uint8_t* p, int format, const ColorRGBAf& c)
{
    switch (format)
    {
        case kTexFormatAlpha8:
            p[0] = uint8_t(RoundPixelChannel(ClampPixelChannel01(c.a) * 255.0f));
            return;
        case kTexFormatARGB4444:
            StoreWord16(p, uint32_t(RoundPixelChannel(ClampPixelChannel01(c.a) * 15.0f)) << 12 | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.r) * 15.0f)) << 8
                         | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.g) * 15.0f)) << 4 | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.b) * 15.0f)));
            return;
        case kTexFormatRGBA4444:
            StoreWord16(p, uint32_t(RoundPixelChannel(ClampPixelChannel01(c.r) * 15.0f)) << 12 | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.g) * 15.0f)) << 8
                         | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.b) * 15.0f)) << 4 | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.a) * 15.0f)));
            return;
        case kTexFormatRGB565:
            // Green has six bits and a scale of 63, red and blue have five and 31: (1, 0.5, 0.25)
            // becomes 31, 32 and 8, packed as 0xFC08.
            StoreWord16(p, uint32_t(RoundPixelChannel(ClampPixelChannel01(c.r) * 31.0f)) << 11 | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.g) * 63.0f)) << 5
                         | uint32_t(RoundPixelChannel(ClampPixelChannel01(c.b) * 31.0f)));
            return;
        case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24: case kTexFormatBGRA32:
            WritePixel(p, format, PixelToColor32(c));
            return;
        case kTexFormatARGBFloat:
        {
            // Alpha leads in memory here, so this format needs its own array and cannot share the
            // r, g, b, a prefix code below.
            const float values[4] = { c.a, c.r, c.g, c.b };
            StoreFloats(p, values, 4);
            return;
        }
        default: break;
    }
    const int channels = HalfOrFloatChannels(format);
    if (channels == 0)
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    const float values[4] = { c.r, c.g, c.b, c.a };
    if (IsHalfTextureFormat(format))
        StoreHalves(p, values, channels);
    else
        StoreFloats(p, values, channels);
}

namespace
{
// DecompressBlockRegion yields RGBA bytes whatever the DXT format, so one fixed layout serves
// these readers without a format switch.
template<class Color> Color FromDecodedPixel(const uint8_t* p);
template<> ColorRGBA32 FromDecodedPixel<ColorRGBA32>(const uint8_t* p) { return ColorRGBA32(p[0], p[1], p[2], p[3]); }
template<> ColorRGBAf FromDecodedPixel<ColorRGBAf>(const uint8_t* p) { return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); }

template<class Color> Color OpaqueWhite();
template<> ColorRGBA32 OpaqueWhite<ColorRGBA32>() { return ColorRGBA32(255, 255, 255, 255); }
template<> ColorRGBAf OpaqueWhite<ColorRGBAf>() { return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); }
}

// Reads one pixel after wrapping its coordinates into the image. A DXT read allocates, decodes and
// frees a whole block for one pixel, so rectangles are better read with GetImagePixelBlock.
// Failures give opaque white, which a caller cannot tell from a white pixel except by the logged
// error, where there is one.
template<class Color>
Color GetImagePixel(const uint8_t* data, int width, int height, int format, int wrapMode, int x, int y)
{
    x = TextureWrap(x, width, wrapMode);
    y = TextureWrap(y, height, wrapMode);
    if (IsDXTFormat(format))
    {
        DecodedBlockRegion region = DecompressBlockRegion(data, width, height, format, x, y, 1, 1);
        if (region.pixels == nullptr)
            return OpaqueWhite<Color>();
        // The region starts at the block's corner, not at the pixel, so the remainder modulo 4
        // finds the pixel in it: (5, 2) is column 1, row 2. The colour is copied out before the
        // buffer is freed.
        const Color color = FromDecodedPixel<Color>(region.pixels + (size_t(y % 4) * region.width + size_t(x % 4)) * 4);
        TOLVA_FREE(kMemTempAlloc, region.pixels);
        return color;
    }
    // Other compressed formats have no address for a single pixel, so they must be turned away
    // before the byte arithmetic below.
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return OpaqueWhite<Color>();
    }
    const int bytes = GetBytesFromTextureFormat(format);
    // The offset is 64-bit because large images pass the int range: 16384 x 16384 pixels of 16
    // bytes take 4 GiB.
    return ReadPixel<Color>(data + int64_t(y) * width * bytes + int64_t(x) * bytes, format);
}

// The template body lives in this source file, so a colour type used elsewhere needs an explicit
// instantiation here or it fails to link.
template ColorRGBA32 GetImagePixel<ColorRGBA32>(const uint8_t*, int, int, int, int, int, int);
template ColorRGBAf GetImagePixel<ColorRGBAf>(const uint8_t*, int, int, int, int, int, int);

void SetImagePixel(ImageReference& image, int x, int y, int wrapMode, const ColorRGBAf& color)
{
    if (!image.HasPixels())
        return;
    x = TextureWrap(x, image.GetWidth(), wrapMode);
    y = TextureWrap(y, image.GetHeight(), wrapMode);
    // Rows are stepped by the image's pitch, which may exceed width times pixel size when rows are
    // padded.
    WritePixel(image.GetImageData() + int64_t(y) * image.GetRowBytes() + int64_t(x) * GetBytesFromTextureFormat(image.GetFormat()),
               image.GetFormat(), color);
}

// Texel i sits at u = i / width, with no half-texel shift: u = 0.5 in a 2-wide image hits texel 1
// exactly. The four samples are ordered (0,0), (1,0), (0,1), (1,1), which is what bit 0 and bit 1
// of i select below.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int wrapMode, float u, float v)
{
    const float fx = u * width;
    const float fy = v * height;
    // A plain cast rounds toward zero, so negatives are first moved down by almost one to get a
    // floor: -0.5 becomes -1.49999994 and then -1, leaving tx = 0.5. Without this, texels left of
    // 0 would get negative weights.
    const int ix = fx >= 0.0f ? int(fx) : int(fx - 0.99999994f);
    const int iy = fy >= 0.0f ? int(fy) : int(fy - 0.99999994f);
    const float tx = fx - ix;
    const float ty = fy - iy;
    ColorRGBAf c[4];
    if (IsDXTFormat(format))
    {
        // The block reader does not wrap and logs an error for a rectangle outside the image, so
        // it is tried only when the 2x2 square lies fully inside.
        const bool inside = ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height;
        // One region decode serves the four texels. At the borders, or if that read fails, each
        // texel is wrapped and decoded by itself.
        if (!inside || !GetImagePixelBlock<ColorRGBAf>(data, width, height, format, ix, iy, 2, 2, c))
            for (int i = 0; i < 4; ++i)
                c[i] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrapMode, ix + (i & 1), iy + (i >> 1));
    }
    else if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else
    {
        const int bytes = GetBytesFromTextureFormat(format);
        for (int i = 0; i < 4; ++i)
        {
            // Each neighbour is wrapped separately, so at the right edge ix + 1 comes back to
            // column 0 under repeat and stays on the last column under clamp.
            const int x = TextureWrap(ix + (i & 1), width, wrapMode);
            const int y = TextureWrap(iy + (i >> 1), height, wrapMode);
            c[i] = ReadPixel<ColorRGBAf>(data + int64_t(y) * width * bytes + int64_t(x) * bytes, format);
        }
    }
    // Blends along x in both rows, then between the rows by ty. With tx = ty = 0 the result is c00
    // alone.
    const auto mix = [tx, ty](float c00, float c10, float c01, float c11) {
        return (1 - ty) * (c00 * (1 - tx) + c10 * tx) + ty * (c01 * (1 - tx) + c11 * tx);
    };
    return ColorRGBAf(mix(c[0].r, c[1].r, c[2].r, c[3].r), mix(c[0].g, c[1].g, c[2].g, c[3].g),
                      mix(c[0].b, c[1].b, c[2].b, c[3].b), mix(c[0].a, c[1].a, c[2].a, c[3].a));
}

namespace
{
// Returns false after logging a single error. An empty or negative size is reported first and ends
// the check, so the bounds tests below can rely on a positive size.
bool CheckReadRectangle(int width, int height, int x, int y, int blockWidth, int blockHeight)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Later checks overwrite earlier ones, so when several fail the last is logged: x = -1 with y
    // = 3 and height 2 in a 4x4 image reports 3 + 2 > 4.
    char message[256] = "";
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is taken in 64 bits, since x + blockWidth could overflow an int and slip past the
    // comparison.
    if (int64_t(x) + blockWidth > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (int64_t(y) + blockHeight > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (message[0] == 0)
        return true;
    ErrorString(message);
    return false;
}

// Narrower than what ReadPixel understands: RGBA4444, BGR24 and RFloat, for instance, can be read
// singly but are refused as blocks. DXT is handled before this is asked.
bool IsBlockReadableFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32:
        case kTexFormatRGB565: case kTexFormatBGRA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat:
            return true;
        default:
            return false;
    }
}

// Differs from the readable set: the one- and two-channel float and half formats are accepted,
// while BGRA32 is refused although WritePixel can store it.
bool IsBlockWritableFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatRGB565:
        case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf: case kTexFormatRFloat: case kTexFormatRGFloat:
        case kTexFormatRGBAFloat:
            return true;
        default:
            return false;
    }
}
}

// Unlike GetImagePixel this does not wrap: the rectangle must lie inside the image. out needs room
// for blockWidth * blockHeight colours, packed without gaps, and stays untouched when the result
// is false.
template<class Color>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight, Color* out)
{
    if (!CheckReadRectangle(width, height, x, y, blockWidth, blockHeight))
        return false;
    if (IsDXTFormat(format))
    {
        DecodedBlockRegion region = DecompressBlockRegion(data, width, height, format, x, y, blockWidth, blockHeight);
        if (region.pixels == nullptr)
            return false;
        // Offset of the rectangle inside the decoded region, which begins at a block corner: x = 3
        // with width 2 decodes columns 0 to 7 and reads columns 3 and 4.
        const int left = x & 3, top = y & 3;
        for (int row = 0; row < blockHeight; ++row)
            for (int column = 0; column < blockWidth; ++column)
                *out++ = FromDecodedPixel<Color>(region.pixels + (size_t(top + row) * region.width + size_t(left + column)) * 4);
        TOLVA_FREE(kMemTempAlloc, region.pixels);
        return true;
    }
    if (!IsBlockReadableFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        // Recomputed from the image width for each row, because p stops at the rectangle's right
        // edge and not at the next row's start.
        const uint8_t* p = data + (int64_t(y) + row) * width * bytes + int64_t(x) * bytes;
        for (int column = 0; column < blockWidth; ++column, p += bytes)
            *out++ = ReadPixel<Color>(p, format);
    }
    return true;
}

template bool GetImagePixelBlock<ColorRGBA32>(const uint8_t*, int, int, int, int, int, int, int, ColorRGBA32*);
template bool GetImagePixelBlock<ColorRGBAf>(const uint8_t*, int, int, int, int, int, int, int, ColorRGBAf*);

// Checks run in a fixed order and the first failure is the one logged, in contrast to the reading
// side. Nothing is written until they have passed, so a refused call leaves the image as it was.
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and let a tiny array
    // through. colorCount may exceed the count; surplus colours are ignored.
    const int64_t count = int64_t(blockWidth) * blockHeight;
    if (count > INT32_MAX || colorCount < count)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsBlockWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        uint8_t* p = data + (int64_t(y) + row) * width * bytes + int64_t(x) * bytes;
        for (int column = 0; column < blockWidth; ++column, p += bytes)
            WritePixel(p, format, *colors++);
    }
    return true;
}

// Decodes the smallest set of whole blocks that covers the rectangle. The result's first pixel is
// at (x0, y0), so callers must add the low two bits of x and y themselves. A rejected rectangle
// returns null pixels.
DecodedBlockRegion DecompressBlockRegion(const uint8_t* data, int width, int height, int format,
                                         int x, int y, int regionWidth, int regionHeight)
{
    const int blockSize = 4;
    DecodedBlockRegion region = { nullptr, blockSize, 0 };
    const int x0 = x & ~3;
    const int y0 = y & ~3;
    // Widened on the left to the block corner and on the right to the next block edge: x = 2 with
    // width 4 gives (2 + 4 + 3) & ~3 = 8, while x = 5 with width 2 gives 4.
    region.width = (x - x0 + regionWidth + 3) & ~3;
    const int decodedHeight = (y - y0 + regionHeight + 3) & ~3;
    // The limits are the image size rounded up to whole blocks, because a partly used edge block
    // is stored in full: an image 6 pixels wide allows regions up to column 8.
    if (x < 0 || y < 0 || regionWidth < 1 || regionHeight < 1 || x0 + region.width > ((width + 3) & ~3)
        || y0 + decodedHeight > ((height + 3) & ~3))
        return region;
    region.pixels = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, size_t(region.width) * size_t(decodedHeight) * 4, 16));
    const size_t rowBytes = size_t(region.width) * 4;
    for (int blockRow = 0; blockRow < decodedHeight / 4; ++blockRow)
    {
        // Skips the block rows above, then the blocks to the left in this row. The width is raised
        // to 4 because an image narrower than a block still stores one block per row.
        const uint8_t* source = data + CalculateImageSize(std::max(4, width), y0 + blockRow * 4, format) + CalculateImageSize(x0, 4, format);
        // Decoded one block row at a time, since the region's blocks are contiguous only within a
        // row of the image. Each pass fills four pixel rows of the output.
        DecompressTexture(TextureFormat(format), region.width, 4, 0, source, region.width, 4, region.pixels + blockRow * 4 * rowBytes);
    }
    return region;
}

namespace
{
// The bilinear blit of one level into the next. The blitter scales only the four-channel float
// format among the float ones; the other float and half formats are scaled through it.
void ScaleMipLevel(const ImageReference& source, ImageReference& destination)
{
    const TextureFormat format = source.GetFormat();
    if ((IsFloatTextureFormat(format) || IsHalfTextureFormat(format)) && format != kTexFormatRGBAFloat)
    {
        Image wide(source.GetWidth(), source.GetHeight(), kTexFormatRGBAFloat);
        Image scaled(destination.GetWidth(), destination.GetHeight(), kTexFormatRGBAFloat);
        // Without both temporaries the destination level keeps its former contents.
        if (!wide.HasPixels() || !scaled.HasPixels())
            return;
        // Widen, scale, then narrow back. Filtering happens between the two four-channel images,
        // so the format conversions are plain copies of equal size.
        wide.BlitImage(source, ImageReference::kBlitCopy);
        scaled.BlitImage(wide, ImageReference::kBlitBilinear);
        destination.BlitImage(scaled, ImageReference::kBlitCopy);
        return;
    }
    destination.BlitImage(source, ImageReference::kBlitBilinear);
}
}

// Levels lie one after another in data, and the slices of a level likewise, with no padding. The
// buffer must already be large enough for the levels asked for. Null data and formats that are not
// plain image formats are ignored without a message.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format, int levelCount)
{
    if (data == nullptr || !IsImageFormat(format))
        return;
    const int chain = CalculateMipMapCount3D(width, height, depth);
    // A negative count asks for the full chain and larger counts are capped to it; 0 or 1 leaves
    // nothing to do, as level 0 is the input.
    const int levels = levelCount < 0 ? chain : std::min(levelCount, chain);
    const int bytes = GetBytesFromTextureFormat(format);
    uint8_t* scratch = nullptr;
    int w = width, h = height, d = depth;
    uint8_t* level = data;
    for (int i = 1; i < levels; ++i)
    {
        // Each side halves rounding down but never below 1, so a 4x1 image goes to 2x1 and then
        // 1x1.
        const int w2 = std::max(1, w / 2), h2 = std::max(1, h / 2), d2 = std::max(1, d / 2);
        const size_t sliceBytes = size_t(w) * size_t(h) * size_t(bytes);
        const size_t nextSliceBytes = size_t(w2) * size_t(h2) * size_t(bytes);
        uint8_t* next = level + sliceBytes * size_t(std::max(d, 1));
        if (d < 2)
        {
            ImageReference destination(w2, h2, w2 * bytes, TextureFormat(format), next);
            ScaleMipLevel(ImageReference(w, h, w * bytes, TextureFormat(format), level), destination);
        }
        else
        {
            // Allocated at the first level that needs it and kept: later levels are no larger, so
            // the buffer still fits them.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, (size_t(w2) * size_t(h2) + 1) * size_t(bytes), 16));
            // Output slice k comes from input slices 2k and 2k + 1. An odd depth leaves its last
            // slice out: depth 3 makes one slice from slices 0 and 1.
            for (int k = 0; k < d2; ++k)
            {
                ImageReference destination(w2, h2, w2 * bytes, TextureFormat(format), next + nextSliceBytes * size_t(k));
                ImageReference odd(w2, h2, w2 * bytes, TextureFormat(format), scratch);
                // The even slice is scaled straight into its final place and the odd one into
                // scratch, so a single spare slice is enough.
                ScaleMipLevel(ImageReference(w, h, w * bytes, TextureFormat(format), level + sliceBytes * size_t(2 * k)), destination);
                ScaleMipLevel(ImageReference(w, h, w * bytes, TextureFormat(format), level + sliceBytes * size_t(2 * k + 1)), odd);
                uint8_t* p = destination.GetImageData();
                for (size_t b = 0; b < nextSliceBytes; ++b)
                    p[b] = uint8_t((p[b] + scratch[b]) >> 1);
            }
        }
        // The level just built becomes the next source, so levels must be produced in order and
        // rounding carries down the chain.
        level = next;
        w = w2;
        h = h2;
        d = d2;
    }
    TOLVA_FREE(kMemTempAlloc, scratch);
}
