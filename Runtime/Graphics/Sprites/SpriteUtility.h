#pragma once

// Sprite shapes from a texture's alpha: outline paths in pixels around the pivot, tight mesh
// vertices in units, 16-bit indices, the shape's bounds and the UV transform; and the outline of
// an existing sprite mesh.

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Texture2D;

// What GenerateSpriteShape reads and what it fills; null outputs are not wanted.
struct SpriteShapeParams
{
    Texture2D*      texture = nullptr;      // null: nothing is produced
    float           pixelsPerUnit = 100.0f;
    const Rectf*    rect = nullptr;         // the sprite rectangle in texture pixels
    const Vector2f* offset = nullptr;       // the pivot's offset from the rectangle's centre
    float           detail = -1.0f;         // 0..1 (handed on as 1 - min(d, 1)); negative: automatic
    int             alphaTolerance = 0;     // alpha at or below this is empty
    bool            holeDetection = true;
    unsigned        extrude = 0;            // pixels the outline grows (handed on within 1..32)
    int             mode = 1;
    bool            useGivenOutline = false;// build from *outline's paths (texture pixels) when it has any
    Polygon2D::TPaths*          outline = nullptr;   // in: given paths; out: traced paths in pixels around the pivot
    dynamic_array<SpriteVertex>* vertices = nullptr; // out: units around the pivot, UV 0
    dynamic_array<uint16_t>*     indices = nullptr;
    Rectf*                       bounds = nullptr;   // out: in pixels of the integer rectangle
    Vector4f*                    uvTransform = nullptr;
};

// Fills what params asks for. Returns false, producing nothing, when the texture is null, the
// rectangle reaches more than a pixel outside the texture or is empty, or the pixels cannot be
// read (logged: "Sprite outline generation failed - could not read texture pixel data. Did you
// forget to make the texture readable?").
bool GenerateSpriteShape(const SpriteShapeParams& params);

// The boundary of a mesh (its edges used by one triangle only), chained into one closed path of
// vertex positions; replaces path's content.
void GenerateSpriteMeshOutline(const SpriteMeshData& mesh, Polygon2D::TPath& path);
