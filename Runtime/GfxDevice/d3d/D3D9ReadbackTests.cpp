#include "Runtime/GfxDevice/d3d/D3D9Readback.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(D3D9Readback, PixelsOfEachFormatBecomeRGBABytes)
{
    // Bytes as they lie in memory (little-endian words), and the channels worked out by hand.
    const struct
    {
        D3DFORMAT format;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0x99, 0x66, 0x33, 0x80}, {0x33, 0x66, 0x99, 0x80}},   // 0x80336699
        {D3DFMT_X8R8G8B8, {0x99, 0x66, 0x33, 0x00}, {0x33, 0x66, 0x99, 255}},    // the X byte holds nothing
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, {248, 0, 248, 255}},                       // 0xF81F: red 31, blue 31
        {D3DFMT_R5G6B5, {0xE0, 0x07}, {0, 252, 0, 255}},                         // 0x07E0: green 63
        {D3DFMT_A1R5G5B5, {0x21, 0x84}, {8, 8, 8, 255}},                         // 0x8421: alpha set, 1 1 1
        {D3DFMT_A1R5G5B5, {0x00, 0x7C}, {248, 0, 0, 0}},                         // 0x7C00: alpha clear
        {D3DFMT_X1R5G5B5, {0xE0, 0x03}, {0, 248, 0, 255}},                       // 0x03E0: green 31
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> rgba(4, 0);
        ASSERT_TRUE(ConvertD3D9PixelToRGBA(c.format, c.pixel.data(), rgba.data())) << c.format;
        EXPECT_EQ(c.rgba, rgba) << c.format;
        EXPECT_EQ(static_cast<int>(c.pixel.size()), GetD3D9ReadbackPixelBytes(c.format)) << c.format;
    }
}

TEST(D3D9Readback, FormatsWithoutAConversionAreRefused)
{
    const uint8_t pixel[16] = {1, 2, 3, 4};
    for (D3DFORMAT format : {D3DFMT_A16B16G16R16F, D3DFMT_D24S8, D3DFMT_UNKNOWN, D3DFMT_L8})
    {
        uint8_t rgba[4] = {7, 7, 7, 7};
        EXPECT_FALSE(ConvertD3D9PixelToRGBA(format, pixel, rgba)) << format;
        EXPECT_EQ(7, rgba[0]);
        EXPECT_EQ(0, GetD3D9ReadbackPixelBytes(format)) << format;
    }
}
}
