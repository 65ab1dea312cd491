#pragma once

// The colour helpers the canvas UI applies to generated text vertices: a canvas renderer's tint
// (its colour and alpha) over a vertex colour, in gamma or linear colour space.

#include "Runtime/Math/Color.h"

// What the conversion reads of a canvas renderer.
struct CanvasRendererColor
{
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float      alpha = 1.0f;
};

// All four channels within a millionth of each other.
bool CompareColorsApproximately(const ColorRGBAf& a, const ColorRGBAf& b);

// The vertex colour as floats times the renderer's colour, its alpha also times the renderer's
// alpha; in linear space both colours' red, green and blue are made linear first.
ColorRGBAf ConvertVertexColorForCanvas(ColorRGBA32 color, const CanvasRendererColor& renderer, bool linear);
