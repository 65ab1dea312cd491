/*
 * Answers questions about a texture format from its number alone: validity, compression, alpha,
 * bytes per texel, size limits and the place of each channel. Families of formats are tested as
 * closed number ranges, so the enum values behind them must keep their order. Row size and padding
 * both build on the byte count per texel and inherit its 0 for formats that have none. The last
 * three functions take render texture formats, not the texture formats used before them.
 */
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include "Runtime/Graphics/Images/Image.h"

#include <algorithm>

namespace
{
bool IsFormatInRange(int value, int first, int last)
{
    return value >= first && value <= last;
}
}

bool IsValidTextureFormat(int format)
{
    return IsFormatInRange(format, 1, 22) || IsFormatInRange(format, 28, 36) || IsFormatInRange(format, 41, 61);
}

bool IsAnyCompressedTextureFormat(int format)
{
    return IsFormatInRange(format, 10, 12) || IsFormatInRange(format, 28, 36) || IsFormatInRange(format, 41, 59);
}

bool IsCompressedCrunchTextureFormat(int format)
{
    return format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched;
}

bool IsCompressedATCTextureFormat(int format)
{
    return format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8;
}

bool HasAlphaTextureFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatARGB4444: case kTexFormatRGBA32: case kTexFormatARGB32:
        case kTexFormatARGBFloat: case kTexFormatR16: case kTexFormatDXT3: case kTexFormatDXT5:
        case kTexFormatRGBA4444: case kTexFormatBGRA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat:
        case kTexFormatDXT5Crunched: case kTexFormatPVRTC_RGBA2: case kTexFormatPVRTC_RGBA4:
        case kTexFormatATC_RGBA8: case kTexFormatETC2_RGBA4: case kTexFormatETC2_RGBA8:
            return true;
        default:
            return IsFormatInRange(format, kTexFormatASTC_RGBA_4x4, kTexFormatASTC_RGBA_12x12);
    }
}

bool IsHalfTextureFormat(int format)
{
    return IsFormatInRange(format, kTexFormatRHalf, kTexFormatRGBAHalf);
}

bool IsFloatTextureFormat(int format)
{
    return format == kTexFormatARGBFloat || IsFormatInRange(format, kTexFormatRFloat, kTexFormatRGBAFloat) || format == kTexFormatRGBFloat;
}

int GetBytesFromTextureFormat(int format)
{
    static const int kBytes[24] = { 0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 0, 12 };
    // The range test keeps the index within the 24 entries, so a negative or larger number answers
    // 0 instead of reading outside the table.
    return IsFormatInRange(format, 0, 23) ? kBytes[format] : 0;
}

int GetRowBytesFromWidthAndFormat(int width, int format)
{
    // No row alignment is added: format number 3 at width 5 gives 15 bytes. Compressed formats
    // give 0, so their data has to be measured another way.
    return width * GetBytesFromTextureFormat(format);
}

int GetTextureFormatPadding(int format)
{
    return IsAnyCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

int GetTextureSizeAlignment(int format)
{
    return IsFormatInRange(format, 10, 12) || IsFormatInRange(format, 34, 36) || IsFormatInRange(format, 41, 47) ? 4 : 1;
}

int GetMinimumTextureMipSizeForFormat(int format)
{
    // A PVRTC image takes at least two blocks each way; blocks are 8 texels wide at 2 bits and 4
    // at 4 bits, hence 16 and 8. Other formats fall back to their size alignment.
    if (IsFormatInRange(format, kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2))
        return 16;
    if (IsFormatInRange(format, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4))
        return 8;
    return GetTextureSizeAlignment(format);
}

// An answer of 0 means that the format is not one of these three; crunched DXT gets 0 too, so test
// the answer before dividing by it.
int GetBlockBytes(int format)
{
    switch (format)
    {
        case kTexFormatDXT1: return 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5: return 16;
        default:             return 0;
    }
}

namespace
{
// Stands for a channel the format lacks: its mask of 0 selects no bits.
constexpr TextureFormatChannel kNoChannel = { 0, 0, 0 };

// Describes a run of bits inside one packed texel: IntChannel(5, 11) gives the mask 31 << 11 =
// 0xF800. bits has to stay below 32, since shifting a 32-bit 1 by 32 is undefined.
constexpr TextureFormatChannel IntChannel(uint32_t bits, uint32_t shift)
{
    return { bits, shift, ((1u << bits) - 1u) << shift };
}

// Here the second value is the index of a component and not a bit position, and the mask has one
// bit for that component: FloatChannel(2) gives { 1, 2, 4 }.
constexpr TextureFormatChannel FloatChannel(uint32_t component)
{
    return { 1, component, 1u << component };
}

// Channels are passed as alpha, red, green, blue, whatever order the name of the format has.
constexpr TextureFormatLayout IntLayout(uint32_t bytes, TextureFormatChannel a, TextureFormatChannel r, TextureFormatChannel g, TextureFormatChannel b)
{
    return { kTexLayoutInteger, bytes, kNoChannel, a, r, g, b };
}

constexpr TextureFormatLayout FloatLayout(uint32_t kind, uint32_t bytes, TextureFormatChannel a, TextureFormatChannel r, TextureFormatChannel g, TextureFormatChannel b)
{
    return { kind, bytes, kNoChannel, a, r, g, b };
}

const TextureFormatLayout kLayoutAlpha8 = IntLayout(1, IntChannel(8, 0), kNoChannel, kNoChannel, kNoChannel);
const TextureFormatLayout kLayoutARGB4444 = IntLayout(2, IntChannel(4, 12), IntChannel(4, 8), IntChannel(4, 4), IntChannel(4, 0));
const TextureFormatLayout kLayoutRGB24 = IntLayout(3, kNoChannel, IntChannel(8, 0), IntChannel(8, 8), IntChannel(8, 16));
// Shifts count from the lowest bit, so on a little-endian machine alpha at shift 0 is the first
// byte in memory. kLayoutARGB4444 instead keeps alpha in the highest four bits, mask 0xF000.
const TextureFormatLayout kLayoutARGB32 = IntLayout(4, IntChannel(8, 0), IntChannel(8, 8), IntChannel(8, 16), IntChannel(8, 24));
const TextureFormatLayout kLayoutARGBFloat = FloatLayout(kTexLayoutFloat, 16, FloatChannel(0), FloatChannel(1), FloatChannel(2), FloatChannel(3));
const TextureFormatLayout kLayoutRGB565 = IntLayout(2, kNoChannel, IntChannel(5, 11), IntChannel(6, 5), IntChannel(5, 0));
const TextureFormatLayout kLayoutBGR24 = IntLayout(3, kNoChannel, IntChannel(8, 16), IntChannel(8, 8), IntChannel(8, 0));
const TextureFormatLayout kLayoutRGBA4444 = IntLayout(2, IntChannel(4, 0), IntChannel(4, 12), IntChannel(4, 8), IntChannel(4, 4));
const TextureFormatLayout kLayoutBGRA32 = IntLayout(4, IntChannel(8, 24), IntChannel(8, 16), IntChannel(8, 8), IntChannel(8, 0));
const TextureFormatLayout kLayoutRHalf = FloatLayout(kTexLayoutHalf, 2, kNoChannel, FloatChannel(0), kNoChannel, kNoChannel);
const TextureFormatLayout kLayoutRGHalf = FloatLayout(kTexLayoutHalf, 4, kNoChannel, FloatChannel(0), FloatChannel(1), kNoChannel);
const TextureFormatLayout kLayoutRGBAHalf = FloatLayout(kTexLayoutHalf, 8, FloatChannel(3), FloatChannel(0), FloatChannel(1), FloatChannel(2));
const TextureFormatLayout kLayoutRFloat = FloatLayout(kTexLayoutFloat, 4, kNoChannel, FloatChannel(0), kNoChannel, kNoChannel);
const TextureFormatLayout kLayoutRGFloat = FloatLayout(kTexLayoutFloat, 8, kNoChannel, FloatChannel(0), FloatChannel(1), kNoChannel);
const TextureFormatLayout kLayoutRGBAFloat = FloatLayout(kTexLayoutFloat, 16, FloatChannel(3), FloatChannel(0), FloatChannel(1), FloatChannel(2));
const TextureFormatLayout kLayoutRGBFloat = FloatLayout(kTexLayoutFloat, 12, kNoChannel, FloatChannel(0), FloatChannel(1), FloatChannel(2));
const TextureFormatLayout kLayoutABGR32 = IntLayout(4, IntChannel(8, 0), IntChannel(8, 24), IntChannel(8, 16), IntChannel(8, 8));
const TextureFormatLayout kLayoutRGBA32 = IntLayout(4, IntChannel(8, 24), IntChannel(8, 0), IntChannel(8, 8), IntChannel(8, 16));
}

const TextureFormatLayout& GetTextureFormatLayout(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8:      return kLayoutAlpha8;
        case kTexFormatARGB4444:    return kLayoutARGB4444;
        case kTexFormatRGB24:       return kLayoutRGB24;
        case kTexFormatARGB32:      return kLayoutARGB32;
        case kTexFormatARGBFloat:   return kLayoutARGBFloat;
        case kTexFormatRGB565:      return kLayoutRGB565;
        case kTexFormatBGR24:       return kLayoutBGR24;
        case kTexFormatRGBA4444:    return kLayoutRGBA4444;
        case kTexFormatBGRA32:      return kLayoutBGRA32;
        case kTexFormatRHalf:       return kLayoutRHalf;
        case kTexFormatRGHalf:      return kLayoutRGHalf;
        case kTexFormatRGBAHalf:    return kLayoutRGBAHalf;
        case kTexFormatRFloat:      return kLayoutRFloat;
        case kTexFormatRGFloat:     return kLayoutRGFloat;
        case kTexFormatRGBAFloat:   return kLayoutRGBAFloat;
        case kTexFormatRGBFloat:    return kLayoutRGBFloat;
        case kTexFormatLayoutABGR32: return kLayoutABGR32;
        // Formats without a case of their own, compressed ones included, get the RGBA32 layout, so
        // the answer does not tell whether the format was known.
        default:                    return kLayoutRGBA32;
    }
}

uint32_t GetMipLevelSizeAndAdvance(int format, int& width, int& height)
{
    // The size is taken before the halving because width and height change in place: the caller
    // gets the size of this level and is left with the sides of the next. 8 x 2 goes to 4 x 1, 2 x
    // 1 and 1 x 1, then stays there, so a loop needs its own level count to end.
    const uint32_t size = CalculateImageSize(width, height, format);
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    return size;
}

bool IsDepthRTFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsHalfRTFormat(int renderTextureFormat)
{
    // The depth formats 1 and 3 count here as well, so a format can be both; none of these numbers
    // is in IsFloatRTFormat.
    switch (renderTextureFormat)
    {
        case 1: case 2: case 3: case 13: case 15: return true;
        default: return false;
    }
}

bool IsFloatRTFormat(int renderTextureFormat)
{
    return renderTextureFormat == 11 || renderTextureFormat == 12 || renderTextureFormat == 14;
}
