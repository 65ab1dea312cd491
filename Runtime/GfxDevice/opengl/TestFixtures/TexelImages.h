#pragma once

// Small RGBA32 images that texture tests upload and expect back.

#include <cstdint>
#include <cstring>
#include <vector>

namespace golden
{
// A size x size image of the outside texel with a width x height rectangle of the inside texel
// at (x0, y0); rows bottom up as GL reads them.
inline std::vector<uint8_t> FilledWithRect(int size, const uint8_t outside[4], const uint8_t inside[4], int x0, int y0, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool in = x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
            std::memcpy(&pixels[(static_cast<size_t>(y) * size + x) * 4], in ? inside : outside, 4);
        }
    return pixels;
}
// width x height texels all equal to the texel.
inline std::vector<uint8_t> Filled(int width, int height, const uint8_t texel[4])
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], texel, 4);
    return pixels;
}
}
