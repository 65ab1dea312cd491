#pragma once

// The camera-facing strip that line and trail renderers draw: two vertices per point, offset in
// the view plane across the strip's direction by half the interpolated width, coloured either
// from a start and an end colour or from a five-colour gradient.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

class MinMaxAABB;

// One strip vertex: 24 bytes, the default layout of position, colour and first texture coordinate.
struct StripVertex
{
    Vector3f    position;           // world space
    ColorRGBA32 color;              // r, g, b, a; b, g, r, a where the device asks for swapped colours
    Vector2f    uv;                 // (t, 1) on the first vertex of a point, (t, 0) on the second
};
static_assert(sizeof(StripVertex) == 24, "strip vertices are 24 bytes");

enum
{
    kStripVertexChannels = 0xD,     // vertex, colour, first texture coordinate
    kStripGradientColors = 5,
};

// What BuildStripGeometry reads. Widths are full widths; t runs from 0 at the first point to 1
// at the last.
struct LineParameters
{
    StripVertex* outVertices;                   // 2 × point count vertices; set per job
    MinMaxAABB*  outAABB;                       // grown by the points; set per job
    ColorRGBA32  gradient[kStripGradientColors]; // gradient mode: colour 0 at t = 0 .. colour 4
    ColorRGBA32  m_StartColor;                  // two-colour mode: at t = 0
    ColorRGBA32  m_EndColor;                    // two-colour mode: at t = 1
    Matrix4x4f   worldToCamera;
    Matrix4x4f   cameraToWorld;
    float        startWidth;
    float        endWidth;
    bool         gradientMode;

    // null outputs, transparent black, identity matrices, widths 1, two-colour mode
    LineParameters();

    static const char* GetTypeString()          { return "LineParameters"; }
    // the renderer's own settings: both widths and both colours
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Writes two vertices per point into params.outVertices (when not null) and grows params.outAABB
// (when not null) by every point. Fewer than 2 points write nothing.
void BuildStripGeometry(const LineParameters& params, const Vector3f* points, int count);

// The colour at t in gradient mode: k = t × 262143 rounded to even, segment k >> 16, blend
// (k >> 8) & 255 of 256 towards the next colour, per channel in integers.
ColorRGBA32 EvaluateStripGradient(const ColorRGBA32 gradient[kStripGradientColors], float t);
// The colour at t in two-colour mode: each channel interpolated, clamped to 0..1, × 255 + 0.5.
ColorRGBA32 EvaluateStripTwoColor(const ColorRGBA32& start, const ColorRGBA32& end, float t);
// clamps each channel to 0..1, × 255 + 0.5, truncated
ColorRGBA32 StripColorFromFloat(const ColorRGBAf& color);

template<class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(startWidth, "startWidth", TransferMetaFlags(0x800));
    transfer.Transfer(endWidth, "endWidth", TransferMetaFlags(0x800));
    transfer.Transfer(m_StartColor, "m_StartColor");
    transfer.Transfer(m_EndColor, "m_EndColor");
}
