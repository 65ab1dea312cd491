/*
 * Multiplies a byte vertex colour by a renderer's tint, and compares float colours channel by
 * channel.
 */
#include "Runtime/TextRendering/CanvasVertexColor.h"

#include "Runtime/Math/FloatConversion.h"

#include <cmath>

namespace
{
ColorRGBAf Linear(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}
}

bool CompareColorsApproximately(const ColorRGBAf& a, const ColorRGBAf& b)
{
    const float kTolerance = 0.000001f;
    // A NaN in either colour makes the result false, since no comparison with NaN holds.
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance && std::fabs(a.b - b.b) <= kTolerance &&
           std::fabs(a.a - b.a) <= kTolerance;
}

ColorRGBAf ConvertVertexColorForCanvas(ColorRGBA32 color, const CanvasRendererColor& renderer, bool linear)
{
    // Bytes 0 to 255 map onto 0 to 1, so 51 becomes 0.2.
    ColorRGBAf vertex(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    ColorRGBAf tint = renderer.color;
    if (linear)
    {
        vertex = Linear(vertex);
        tint = Linear(tint);
    }
    return ColorRGBAf(vertex.r * tint.r, vertex.g * tint.g, vertex.b * tint.b, vertex.a * tint.a * renderer.alpha);
}
