#pragma once

// The frame the Direct3D 12 draw tests read back: a 32 x 16 back buffer cleared to one colour, the
// coverage of TestFixtures/triangle_coverage.py's two triangles by the top-left rule, and the
// back buffer's rows as the tests compare them with it.

#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

const float kCoverageClearColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
const int kCoverageWidth = 32, kCoverageHeight = 16;

// Written by TestFixtures/triangle_coverage.py: '#' covered by one of the two triangles.
const char* const kBothTrianglesCoverage[kCoverageHeight] = {
    "................................",
    "................................",
    "..###########################...",
    "..########################......",
    "..######################........",
    "..####################..........",
    "..#################.............",
    "..###############...............",
    "..#############.................",
    "..##########.........#########..",
    "..########............########..",
    "..######................######..",
    "..###.....................####..",
    "..#........................###..",
    ".............................#..",
    "................................",
};

// The first triangle alone.
const char* const kFirstTriangleCoverage[kCoverageHeight] = {
    "................................",
    "................................",
    "..###########################...",
    "..########################......",
    "..######################........",
    "..####################..........",
    "..#################.............",
    "..###############...............",
    "..#############.................",
    "..##########....................",
    "..########......................",
    "..######........................",
    "..###...........................",
    "..#.............................",
    "................................",
    "................................",
};

// The back buffer's rows, top first, '#' where a pixel lost the clear colour for black.
inline std::vector<std::string> ReadCoverageRows(GfxDevice& device)
{
    std::vector<uint8_t> rgba(kCoverageWidth * kCoverageHeight * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kCoverageWidth, kCoverageHeight, rgba.data()));
    std::vector<std::string> rows;
    for (int y = kCoverageHeight - 1; y >= 0; --y)
    {
        std::string row;
        for (int x = 0; x < kCoverageWidth; ++x)
        {
            const uint8_t* texel = &rgba[(y * kCoverageWidth + x) * 4];
            const bool black = texel[0] == 0 && texel[1] == 0 && texel[2] == 0;
            const bool clear = texel[0] == 64 && texel[1] == 128 && texel[2] == 191;
            row += black ? '#' : clear ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}
