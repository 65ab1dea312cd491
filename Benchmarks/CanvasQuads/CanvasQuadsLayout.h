#pragma once

// The quads both ways draw: 1,000 opaque quads of 12 x 15 pixels on a 40 x 25 grid of a 640 x 480
// screen, each its own colour, which moves one quad along every frame of a rebuild.

#include "Runtime/Math/Color.h"

namespace canvasquads
{
const int kWidth = 640, kHeight = 480;
const int kColumns = 40, kRows = 25, kQuads = kColumns * kRows;
const float kBackground[4] = {0.1f, 0.1f, 0.1f, 1};

// Quad i's pixel rectangle, from the bottom left.
inline void QuadRect(int i, float& x0, float& y0, float& x1, float& y1)
{
    x0 = float((i % kColumns) * 16 + 2);
    y0 = float((i / kColumns) * 19 + 2);
    x1 = x0 + 12;
    y1 = y0 + 15;
}

// Quad i's colour in frame f.
inline ColorRGBAf QuadColor(int i, int frame)
{
    const int k = (i + frame) % kQuads;
    return ColorRGBAf(float(k % 10) / 9.0f, float((k / 10) % 10) / 9.0f, float(k / 100) / 9.0f, 1);
}
}
