#pragma once

#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Texture2D;

// A sprite's render mesh in sprite units.
struct SpriteRenderData
{
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;    // three per triangle
    Rectf                   meshRect;   // pixel bounds of the outline inside the sprite's rectangle
};

// What GenerateSpriteShape produces and from what.
struct SpriteShapeRequest
{
    float           detail;             // 0..1 (mapped to 1 - min(d, 1)); negative for automatic
    uint8_t         alphaTolerance;     // alpha above this is opaque
    bool            holeDetection;      // keep holes
    unsigned        extrude;            // pixels the opaque region grows (clamped to 1..32)
    int             simplifyMode;       // 1: area costs
    const Polygon2D::TPaths* ownOutline;   // outline in texture pixels to use instead of tracing, or null
    SpriteRenderData*        mesh;         // render mesh wanted, or null
    Polygon2D::TPaths*       outline;      // outline paths wanted (pixels less the pivot), or null
    Rectf*                   meshRect;     // mesh rectangle wanted, or null
};

// Traces (or takes) the outline of the sprite's rectangle of texture pixels and fills what the
// request asks for; pivotOffset is the pivot's position in pixels inside the rectangle. Logs
// "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the
// texture readable?" and returns false when the pixels cannot be read.
bool GenerateSpriteShape(const Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& pivotOffset,
                         const SpriteShapeRequest& request);
