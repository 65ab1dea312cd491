/*
 * Turns a line of world-space points into the vertices of a camera-facing triangle strip.
 * BuildStripGeometry moves each point into camera space, offsets it in the view plane and brings
 * the pair back through cameraToWorld, so the two matrices have to be inverses of each other. One
 * of the two evaluators supplies the colour, chosen by gradientMode. Output goes only through the
 * pointers in LineParameters, which the caller owns.
 */
#include "Runtime/Graphics/Strips/StripGeometry.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cmath>

namespace
{
uint8_t StripUnitToByte(float v)
{
    // Clamping comes before the cast because converting a float outside the byte range is
    // undefined. Halves round up: 0.5 gives 127.5 + 0.5 = 128.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

uint8_t StripBlendByte(uint8_t from, uint8_t to, int blend)
{
    // The difference is taken in signed ints so that a falling channel works too. Division
    // truncates towards zero: 0 to 255 at blend 255 gives 65025 / 256 = 254.
    return static_cast<uint8_t>(from + ((static_cast<int>(to) - static_cast<int>(from)) * blend) / 256);
}
}

LineParameters::LineParameters()
    : outVertices(nullptr)
    , outAABB(nullptr)
    , m_StartColor(0, 0, 0, 0)
    , m_EndColor(0, 0, 0, 0)
    , startWidth(1.0f)
    , endWidth(1.0f)
    , gradientMode(false)
{
    for (ColorRGBA32& color : gradient)
        color = ColorRGBA32(0, 0, 0, 0);
    worldToCamera.SetIdentity();
    cameraToWorld.SetIdentity();
}

ColorRGBA32 StripColorFromFloat(const ColorRGBAf& color)
{
    return ColorRGBA32(StripUnitToByte(color.r), StripUnitToByte(color.g), StripUnitToByte(color.b), StripUnitToByte(color.a));
}

ColorRGBA32 EvaluateStripGradient(const ColorRGBA32 gradient[kStripGradientColors], float t)
{
    // nearbyint rounds halves to even under the default rounding mode
    const int k = static_cast<int>(std::nearbyint(static_cast<double>(t) * 262143.0));
    // Keeps segment within 0..3, so that gradient[segment + 1] stays inside the five colours even
    // when t leaves 0..1.
    const int clamped = k < 0 ? 0 : (k > 262143 ? 262143 : k);
    const int segment = clamped >> 16;
    const int blend = (clamped >> 8) & 255;
    const ColorRGBA32& from = gradient[segment];
    const ColorRGBA32& to = gradient[segment + 1];
    return ColorRGBA32(StripBlendByte(from.r, to.r, blend), StripBlendByte(from.g, to.g, blend), StripBlendByte(from.b, to.b, blend),
                       StripBlendByte(from.a, to.a, blend));
}

ColorRGBA32 EvaluateStripTwoColor(const ColorRGBA32& start, const ColorRGBA32& end, float t)
{
    const float s = 1.0f - t;
    return ColorRGBA32(StripUnitToByte((start.r * s + end.r * t) / 255.0f), StripUnitToByte((start.g * s + end.g * t) / 255.0f),
                       StripUnitToByte((start.b * s + end.b * t) / 255.0f), StripUnitToByte((start.a * s + end.a * t) / 255.0f));
}

void BuildStripGeometry(const LineParameters& params, const Vector3f* points, int count)
{
    // Two points at least also keep last at 1 or more, so the division for t cannot be by zero.
    if (count < 2 || points == nullptr)
        return;
    const bool swapRedBlue = GetGraphicsCaps().needsToSwizzleVertexColors;
    StripVertex* out = params.outVertices;
    const float last = static_cast<float>(count - 1);
    Vector3f current = params.worldToCamera.MultiplyPoint3(points[0]);
    Vector3f direction = Vector3f::zero;
    for (int i = 0; i < count; ++i)
    {
        // The box grows by the bare points; the strip's width is not included.
        if (params.outAABB != nullptr)
            params.outAABB->Encapsulate(points[i]);
        Vector3f next = current;
        // The last point has no successor and keeps the direction of the segment before it.
        if (i + 1 < count)
        {
            next = params.worldToCamera.MultiplyPoint3(points[i + 1]);
            direction = current - next;
        }
        if (out != nullptr)
        {
            const float t = static_cast<float>(i) / last;
            const float halfWidth = (params.endWidth * t + params.startWidth * (1.0f - t)) * 0.5f;
            // The x and y of current × direction: in camera space the point is its own view ray,
            // so the result is perpendicular to both the ray and the strip.
            float ox = current.y * direction.z - current.z * direction.y;
            float oy = current.z * direction.x - current.x * direction.z;
            const float length = std::sqrt(ox * ox + oy * oy);
            // A segment along the view ray gives length 0; the offset then stays zero and both
            // vertices coincide instead of becoming NaN.
            if (length != 0.0f)
            {
                ox /= length;
                oy /= length;
            }
            const Vector3f offset(ox * halfWidth, oy * halfWidth, 0.0f);
            ColorRGBA32 color = params.gradientMode ? EvaluateStripGradient(params.gradient, t)
                                                    : EvaluateStripTwoColor(params.m_StartColor, params.m_EndColor, t);
            // Swapped after evaluation, so both evaluators can work in plain r, g, b order.
            if (swapRedBlue)
                color = ColorRGBA32(color.b, color.g, color.r, color.a);
            out[0].position = params.cameraToWorld.MultiplyPoint3(current - offset);
            out[0].color = color;
            out[0].uv = Vector2f(t, 1.0f);
            out[1].position = params.cameraToWorld.MultiplyPoint3(current + offset);
            out[1].color = color;
            out[1].uv = Vector2f(t, 0.0f);
            out += 2;
        }
        current = next;
    }
}
