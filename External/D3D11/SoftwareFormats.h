#pragma once

// What the software runtime knows of its pixel formats: the memory layout of each (texels or 4 x 4
// blocks), the family of formats that share one layout (the TYPELESS one heading it), and the
// conversion of a texel to and from four floats for the formats clears, resolves and mip
// generation work on.

#include "External/DXGI/DXGIFormat.h"

#include <cstdint>

struct SoftwareFormatLayout
{
    uint32_t blockSide;     // 1 for texel formats, 4 for block formats
    uint32_t blockBytes;    // bytes of a texel or of a block
};

// false for a format the runtime cannot store.
bool GetSoftwareFormatLayout(DXGI_FORMAT format, SoftwareFormatLayout& layout);
// The TYPELESS format of the format's family; the format itself when it has none.
DXGI_FORMAT GetSoftwareFormatFamily(DXGI_FORMAT format);
bool IsSoftwareTypelessFormat(DXGI_FORMAT format);
bool IsSoftwareDepthFormat(DXGI_FORMAT format);

// Bytes of a row of width texels (a row of blocks for block formats) and the rows of height texels.
uint32_t GetSoftwareRowBytes(DXGI_FORMAT format, uint32_t width);
uint32_t GetSoftwareRowCount(DXGI_FORMAT format, uint32_t height);

// One texel as red, green, blue, alpha (linear for sRGB formats; absent channels read 0, alpha
// 1); false for formats without a conversion (block, typeless and depth formats among them).
bool DecodeSoftwareTexel(DXGI_FORMAT format, const uint8_t* texel, float rgba[4]);
// The reverse: unsigned normalised channels clamp to [0, 1] and round to nearest.
bool EncodeSoftwareTexel(DXGI_FORMAT format, const float rgba[4], uint8_t* texel);
