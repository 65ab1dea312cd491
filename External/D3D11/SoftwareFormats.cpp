/*
 * Answers questions about DXGI formats from two constant tables: one gives the memory layout and
 * family of a format, the other says how its channels turn into float colours and back. Layout
 * queries look up the first table and compute row sizes from it, while decoding and encoding look
 * up the second and convert channel by channel. The second covers fewer formats, so a format can
 * have a size and still refuse conversion. Nothing here keeps state, and an unlisted format is
 * reported through false, 0 or the format itself.
 */
#include "External/D3D11/SoftwareFormats.h"

#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One format's layout. A block is the smallest unit stored: one texel for plain formats, 4 by 4
// texels for the BC ones.
struct FormatRow
{
    DXGI_FORMAT format;
    // Equal for formats that share a family. It is the typeless format where the table has one,
    // otherwise one member stands for all, as BC1_UNORM does for BC1_UNORM_SRGB, so a family value
    // is not always typeless.
    DXGI_FORMAT family;
    // Width and height of a block in texels; the row functions divide by it, so it must not be 0.
    uint32_t    blockSide;
    // Bytes of a whole block, not of a texel: 8 for BC1 covers 16 texels.
    uint32_t    blockBytes;
};

// Depth formats sit in the family of the colour format with the same bits, D32_FLOAT with
// R32_FLOAT for example. A format missing here has no layout, so its row bytes and row count come
// out as 0.
const FormatRow kFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_TYPELESS, DXGI_FORMAT_R32G32B32A32_TYPELESS, 1, 16},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R32G32B32A32_TYPELESS, 1, 16},
    {DXGI_FORMAT_R32G32B32A32_UINT, DXGI_FORMAT_R32G32B32A32_TYPELESS, 1, 16},
    {DXGI_FORMAT_R32G32B32A32_SINT, DXGI_FORMAT_R32G32B32A32_TYPELESS, 1, 16},
    {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT, 1, 12},
    {DXGI_FORMAT_R32G32B32_UINT, DXGI_FORMAT_R32G32B32_FLOAT, 1, 12},
    {DXGI_FORMAT_R32G32B32_SINT, DXGI_FORMAT_R32G32B32_FLOAT, 1, 12},
    {DXGI_FORMAT_R16G16B16A16_TYPELESS, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R16G16B16A16_UNORM, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R16G16B16A16_UINT, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R16G16B16A16_SNORM, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R16G16B16A16_SINT, DXGI_FORMAT_R16G16B16A16_TYPELESS, 1, 8},
    {DXGI_FORMAT_R32G32_TYPELESS, DXGI_FORMAT_R32G32_TYPELESS, 1, 8},
    {DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32_TYPELESS, 1, 8},
    {DXGI_FORMAT_R32G32_UINT, DXGI_FORMAT_R32G32_TYPELESS, 1, 8},
    {DXGI_FORMAT_R32G32_SINT, DXGI_FORMAT_R32G32_TYPELESS, 1, 8},
    {DXGI_FORMAT_R10G10B10A2_TYPELESS, DXGI_FORMAT_R10G10B10A2_TYPELESS, 1, 4},
    {DXGI_FORMAT_R10G10B10A2_UNORM, DXGI_FORMAT_R10G10B10A2_TYPELESS, 1, 4},
    {DXGI_FORMAT_R11G11B10_FLOAT, DXGI_FORMAT_R11G11B10_FLOAT, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_UINT, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_SNORM, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8B8A8_SINT, DXGI_FORMAT_R8G8B8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_TYPELESS, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_FLOAT, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_UNORM, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_UINT, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_SNORM, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R16G16_SINT, DXGI_FORMAT_R16G16_TYPELESS, 1, 4},
    {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_TYPELESS, 1, 4},
    {DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_TYPELESS, 1, 4},
    {DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_R32_TYPELESS, 1, 4},
    {DXGI_FORMAT_R32_UINT, DXGI_FORMAT_R32_TYPELESS, 1, 4},
    {DXGI_FORMAT_R32_SINT, DXGI_FORMAT_R32_TYPELESS, 1, 4},
    {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24G8_TYPELESS, 1, 4},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24G8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_R24G8_TYPELESS, 1, 4},
    {DXGI_FORMAT_R8G8_UNORM, DXGI_FORMAT_R8G8_UNORM, 1, 2},
    {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_R16_TYPELESS, 1, 2},
    {DXGI_FORMAT_R16_FLOAT, DXGI_FORMAT_R16_TYPELESS, 1, 2},
    {DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_TYPELESS, 1, 2},
    {DXGI_FORMAT_R16_UNORM, DXGI_FORMAT_R16_TYPELESS, 1, 2},
    {DXGI_FORMAT_R16_UINT, DXGI_FORMAT_R16_TYPELESS, 1, 2},
    {DXGI_FORMAT_R8_TYPELESS, DXGI_FORMAT_R8_TYPELESS, 1, 1},
    {DXGI_FORMAT_R8_UNORM, DXGI_FORMAT_R8_TYPELESS, 1, 1},
    {DXGI_FORMAT_A8_UNORM, DXGI_FORMAT_A8_UNORM, 1, 1},
    {DXGI_FORMAT_G8R8_G8B8_UNORM, DXGI_FORMAT_G8R8_G8B8_UNORM, 1, 2},
    {DXGI_FORMAT_BC1_UNORM, DXGI_FORMAT_BC1_UNORM, 4, 8},
    {DXGI_FORMAT_BC1_UNORM_SRGB, DXGI_FORMAT_BC1_UNORM, 4, 8},
    {DXGI_FORMAT_BC2_UNORM, DXGI_FORMAT_BC2_UNORM, 4, 16},
    {DXGI_FORMAT_BC2_UNORM_SRGB, DXGI_FORMAT_BC2_UNORM, 4, 16},
    {DXGI_FORMAT_BC3_UNORM, DXGI_FORMAT_BC3_UNORM, 4, 16},
    {DXGI_FORMAT_BC3_UNORM_SRGB, DXGI_FORMAT_BC3_UNORM, 4, 16},
    {DXGI_FORMAT_BC4_UNORM, DXGI_FORMAT_BC4_UNORM, 4, 8},
    {DXGI_FORMAT_BC5_UNORM, DXGI_FORMAT_BC5_UNORM, 4, 16},
    {DXGI_FORMAT_B5G6R5_UNORM, DXGI_FORMAT_B5G6R5_UNORM, 1, 2},
    {DXGI_FORMAT_B5G5R5A1_UNORM, DXGI_FORMAT_B5G5R5A1_UNORM, 1, 2},
    {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_B8G8R8A8_TYPELESS, DXGI_FORMAT_B8G8R8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, DXGI_FORMAT_B8G8R8A8_TYPELESS, 1, 4},
    {DXGI_FORMAT_BC6H_UF16, DXGI_FORMAT_BC6H_UF16, 4, 16},
    {DXGI_FORMAT_BC7_UNORM, DXGI_FORMAT_BC7_UNORM, 4, 16},
    {DXGI_FORMAT_B4G4R4A4_UNORM, DXGI_FORMAT_B4G4R4A4_UNORM, 1, 2},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unlisted
// format.
const FormatRow* FindRow(DXGI_FORMAT format)
{
    for (const FormatRow& row : kFormats)
    {
        if (row.format == format)
            return &row;
    }
    return nullptr;
}

// The sRGB curve: a straight piece near black, a power curve above. An input of 0.5 gives (0.555 /
// 1.055) ^ 2.4, about 0.214.
float SRGBToLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The inverse of SRGBToLinear. Its threshold is the other one divided by 12.92 (0.04045 / 12.92 is
// about 0.0031308), so both switch pieces at the same point of the curve.
float LinearToSRGB(float v)
{
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Values outside 0 to 1 saturate instead of wrapping. Adding 0.5 before the truncating cast rounds
// to nearest: with a maximum of 255, 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, which
// is cut to 255.
uint32_t ToUnorm(float v, uint32_t maximum)
{
    const float clamped = std::min(std::max(v, 0.0f), 1.0f);
    return static_cast<uint32_t>(clamped * static_cast<float>(maximum) + 0.5f);
}

float FromHalf(const uint8_t* bytes)
{
    uint16_t half;
    // Copied instead of read through a cast pointer, since texel bytes need not be aligned for a
    // uint16_t.
    std::memcpy(&half, bytes, 2);
    float value;
    HalfToFloat(half, value);
    return value;
}

void ToHalf(float value, uint8_t* bytes)
{
    const uint16_t half = FloatToHalfConverter::Convert(value);
    std::memcpy(bytes, &half, 2);
}

// Channel order and kind of the formats with a conversion.
enum Kind { kUnorm8, kUnorm8SRGB, kHalf, kFloat, kUnorm16 };
// How the stored channels of one format map to colours. All channels of a format share one kind,
// so formats with mixed channel widths such as B5G6R5 can't be described here.
struct Conversion
{
    DXGI_FORMAT format;
    Kind kind;
    int channels;       // stored channels
    int order[4];       // the stored channel's colour index (0 red .. 3 alpha)
};

// For the BGRA formats the first stored byte is blue, hence order {2, 1, 0, 3}. Formats with fewer
// channels leave the rest of order at 0; those entries are never read because the loops stop at
// channels. Typeless, integer, SNORM, depth and block-compressed formats have no entry.
const Conversion kConversions[] = {
    {DXGI_FORMAT_R8G8B8A8_UNORM, kUnorm8, 4, {0, 1, 2, 3}},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, kUnorm8SRGB, 4, {0, 1, 2, 3}},
    {DXGI_FORMAT_B8G8R8A8_UNORM, kUnorm8, 4, {2, 1, 0, 3}},
    {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, kUnorm8SRGB, 4, {2, 1, 0, 3}},
    {DXGI_FORMAT_R8_UNORM, kUnorm8, 1, {0}},
    {DXGI_FORMAT_A8_UNORM, kUnorm8, 1, {3}},
    {DXGI_FORMAT_R8G8_UNORM, kUnorm8, 2, {0, 1}},
    {DXGI_FORMAT_R16_UNORM, kUnorm16, 1, {0}},
    {DXGI_FORMAT_R16G16_UNORM, kUnorm16, 2, {0, 1}},
    {DXGI_FORMAT_R16G16B16A16_UNORM, kUnorm16, 4, {0, 1, 2, 3}},
    {DXGI_FORMAT_R16_FLOAT, kHalf, 1, {0}},
    {DXGI_FORMAT_R16G16_FLOAT, kHalf, 2, {0, 1}},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, kHalf, 4, {0, 1, 2, 3}},
    {DXGI_FORMAT_R32_FLOAT, kFloat, 1, {0}},
    {DXGI_FORMAT_R32G32_FLOAT, kFloat, 2, {0, 1}},
    {DXGI_FORMAT_R32G32B32_FLOAT, kFloat, 3, {0, 1, 2}},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, kFloat, 4, {0, 1, 2, 3}},
};

// Null means the format can't be converted, even if it has a layout.
const Conversion* FindConversion(DXGI_FORMAT format)
{
    for (const Conversion& conversion : kConversions)
    {
        if (conversion.format == format)
            return &conversion;
    }
    return nullptr;
}
}

// On false the caller's layout is left as it was.
bool GetSoftwareFormatLayout(DXGI_FORMAT format, SoftwareFormatLayout& layout)
{
    const FormatRow* row = FindRow(format);
    if (row == nullptr)
        return false;
    layout.blockSide = row->blockSide;
    layout.blockBytes = row->blockBytes;
    return true;
}

// An unlisted format is its own family, so it matches nothing but itself. R8G8B8A8_UNORM_SRGB and
// R8G8B8A8_UINT both answer R8G8B8A8_TYPELESS.
DXGI_FORMAT GetSoftwareFormatFamily(DXGI_FORMAT format)
{
    const FormatRow* row = FindRow(format);
    return row != nullptr ? row->family : format;
}

// A list of its own, not derived from kFormats, so a typeless row added there has to be added here
// too. R24_UNORM_X8_TYPELESS is left out: despite its name its 24 bits have a type, and it serves
// to view depth.
bool IsSoftwareTypelessFormat(DXGI_FORMAT format)
{
    switch (format)
    {
        case DXGI_FORMAT_R32G32B32A32_TYPELESS: case DXGI_FORMAT_R16G16B16A16_TYPELESS: case DXGI_FORMAT_R32G32_TYPELESS:
        case DXGI_FORMAT_R10G10B10A2_TYPELESS: case DXGI_FORMAT_R8G8B8A8_TYPELESS: case DXGI_FORMAT_R16G16_TYPELESS:
        case DXGI_FORMAT_R32_TYPELESS: case DXGI_FORMAT_R24G8_TYPELESS: case DXGI_FORMAT_R16_TYPELESS:
        case DXGI_FORMAT_R8_TYPELESS: case DXGI_FORMAT_B8G8R8A8_TYPELESS:
            return true;
        default:
            return false;
    }
}

// True only for the typed depth formats; the typeless format a depth texture may be created with
// answers false.
bool IsSoftwareDepthFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_D16_UNORM || format == DXGI_FORMAT_D24_UNORM_S8_UINT || format == DXGI_FORMAT_D32_FLOAT;
}

// Bytes of one tightly packed row of blocks, without padding; 0 for an unlisted format.
uint32_t GetSoftwareRowBytes(DXGI_FORMAT format, uint32_t width)
{
    SoftwareFormatLayout layout = {1, 1};
    if (!GetSoftwareFormatLayout(format, layout))
        return 0;
    // Rounds up to whole blocks before multiplying, so a partly used block counts in full. A BC1
    // row 5 texels wide takes (5 + 3) / 4 = 2 blocks, 16 bytes; in R8G8B8A8 the same width takes
    // 20.
    return (width + layout.blockSide - 1) / layout.blockSide * layout.blockBytes;
}

// Counts rows of blocks, not of texels, and so pairs with GetSoftwareRowBytes: their product is
// the size of a 2D image. A BC texture 5 texels high has 2 rows, and one that is 1 high still has
// 1.
uint32_t GetSoftwareRowCount(DXGI_FORMAT format, uint32_t height)
{
    SoftwareFormatLayout layout = {1, 1};
    if (!GetSoftwareFormatLayout(format, layout))
        return 0;
    return (height + layout.blockSide - 1) / layout.blockSide;
}

// Reads one texel into linear RGBA. On false the output is untouched.
bool DecodeSoftwareTexel(DXGI_FORMAT format, const uint8_t* texel, float rgba[4])
{
    const Conversion* conversion = FindConversion(format);
    if (conversion == nullptr)
        return false;
    // Channels the format doesn't store keep these values, so R8_UNORM reads as (red, 0, 0, 1),
    // while A8_UNORM replaces only the alpha.
    rgba[0] = rgba[1] = rgba[2] = 0.0f;
    rgba[3] = 1.0f;
    for (int i = 0; i < conversion->channels; ++i)
    {
        // i counts stored channels and order gives the colour each belongs to. The B8G8R8A8 bytes
        // 255, 0, 0, 255 therefore decode to blue, (0, 0, 1, 1).
        float& out = rgba[conversion->order[i]];
        switch (conversion->kind)
        {
            case kUnorm8: out = texel[i] / 255.0f; break;
            // Alpha is stored linearly even in sRGB formats, so it skips the curve: byte 188 is
            // about 0.503 as a colour but 0.737 as alpha.
            case kUnorm8SRGB: out = conversion->order[i] == 3 ? texel[i] / 255.0f : SRGBToLinear(texel[i] / 255.0f); break;
            case kUnorm16:
            {
                uint16_t value;
                std::memcpy(&value, texel + 2 * i, 2);
                out = value / 65535.0f;
                break;
            }
            case kHalf: out = FromHalf(texel + 2 * i); break;
            case kFloat: std::memcpy(&out, texel + 4 * i, 4); break;
        }
    }
    return true;
}

// The reverse of DecodeSoftwareTexel. Colours the format has no channel for are dropped, and the
// texel must have room for the format's full block bytes. On false nothing is written.
bool EncodeSoftwareTexel(DXGI_FORMAT format, const float rgba[4], uint8_t* texel)
{
    const Conversion* conversion = FindConversion(format);
    if (conversion == nullptr)
        return false;
    for (int i = 0; i < conversion->channels; ++i)
    {
        const float value = rgba[conversion->order[i]];
        switch (conversion->kind)
        {
            case kUnorm8: texel[i] = static_cast<uint8_t>(ToUnorm(value, 255)); break;
            case kUnorm8SRGB:
                // Colours are clamped before the curve so that LinearToSRGB gets only 0 to 1;
                // alpha goes to ToUnorm unconverted. A linear 0.2 is stored as 124 for a colour
                // and as 51 for alpha.
                texel[i] = static_cast<uint8_t>(ToUnorm(conversion->order[i] == 3 ? value : LinearToSRGB(std::min(std::max(value, 0.0f), 1.0f)), 255));
                break;
            case kUnorm16:
            {
                // ToUnorm returns at most 65535 here, so the narrowing cast loses nothing.
                const uint16_t stored = static_cast<uint16_t>(ToUnorm(value, 65535));
                std::memcpy(texel + 2 * i, &stored, 2);
                break;
            }
            case kHalf: ToHalf(value, texel + 2 * i); break;
            // Copied bit for bit without a clamp, so negative values and values above 1 survive a
            // round trip.
            case kFloat: std::memcpy(texel + 4 * i, &value, 4); break;
        }
    }
    return true;
}
