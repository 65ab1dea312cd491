/*
 * Converts RGBA texels to the requested layout at one or two bytes a channel. The format byte is
 * split into a width bit and a layout, and the result is built apart from the input.
 */
#include "Runtime/Graphics/Substance/SubstanceTextureInputFormat.h"

namespace
{
const uint8_t kTextureInputRGB = 8;
const uint8_t kTextureInputLuminance = 12;
const uint8_t kTextureInputWide = 16;

void PutChannel(std::vector<uint8_t>& out, unsigned value, bool wide)
{
    out.push_back(uint8_t(value));
    if (wide)
        out.push_back(uint8_t(value >> 8));
}
}

bool IsSubstanceTextureInputFormat(uint8_t format)
{
    // With the width bit cleared, 28 becomes 12 and is accepted, while 20 becomes 4 and is
    // refused.
    const uint8_t layout = uint8_t(format & ~kTextureInputWide);
    return layout == 0 || layout == kTextureInputRGB || layout == kTextureInputLuminance;
}

bool ConvertSubstanceTextureInput(uint8_t format, const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out)
{
    if (!IsSubstanceTextureInputFormat(format) || width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4u)
        return false;
    const bool wide = (format & kTextureInputWide) != 0;
    const uint8_t layout = uint8_t(format & ~kTextureInputWide);
    const size_t channels = layout == kTextureInputLuminance ? 1 : layout == kTextureInputRGB ? 3 : 4;
    std::vector<uint8_t> converted;
    converted.reserve(size_t(width) * size_t(height) * channels * (wide ? 2 : 1));
    for (size_t texel = 0; texel < rgba.size(); texel += 4)
    {
        const unsigned r = rgba[texel], g = rgba[texel + 1], b = rgba[texel + 2];
        if (layout == kTextureInputLuminance)
        {
            // Multiplying before dividing keeps the fraction in the low byte: a sum of 350 gives
            // 29866, not 116 x 256 = 29696.
            PutChannel(converted, wide ? (r + g + b) * 256u / 3u : (r + g + b) / 3u, wide);
            continue;
        }
        for (size_t channel = 0; channel < channels; ++channel)
            PutChannel(converted, wide ? rgba[texel + channel] * 257u : rgba[texel + channel], wide);
    }
    // out may be the same vector as rgba, so it is replaced after the last read.
    out.swap(converted);
    return true;
}
