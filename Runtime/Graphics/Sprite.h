#pragma once

#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Texture2D;

// A rectangle of a texture drawn as a mesh: the rectangle in texture pixels, the pivot inside it
// and the scale of pixels to units. A sprite may instead hold an outline of its own (in units).
class Sprite
{
public:
    Sprite();

    // the texture, its rectangle, the pivot's pixel offset inside it, pixels per unit and extrude
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset, float pixelsToUnits, unsigned extrude);
    // makes GenerateOutline return this single path (in units) instead of tracing the texture
    void SetStoredOutline(const Polygon2D::TPath& outline)  { m_StoredOutline = outline; m_UseStoredOutline = true; }

    Texture2D*      GetTexture() const          { return m_Texture; }
    const Rectf&    GetRect() const             { return m_Rect; }
    float           GetPixelsToUnits() const    { return m_PixelsToUnits; }
    unsigned        GetExtrude() const          { return m_Extrude; }
    const SpriteRenderData& GetRenderData() const { return m_RenderData; }

    // the outline paths in units around the pivot for the detail, tolerance and hole detection;
    // a negative extrude takes the sprite's own
    void GenerateOutline(float detail, unsigned char alphaTolerance, bool holeDetection, Polygon2D::TPaths& outline, int extrude) const;
    // rebuilds the render mesh (automatic detail, every non-transparent pixel, holes kept) from
    // the texture or from ownOutline (texture pixels) when given; false when it cannot
    bool GenerateMesh(const Polygon2D::TPaths* ownOutline = nullptr);

private:
    Texture2D*        m_Texture;
    Rectf             m_Rect;
    Vector2f          m_PivotOffset;
    float             m_PixelsToUnits;
    unsigned          m_Extrude;
    bool              m_UseStoredOutline;
    Polygon2D::TPath  m_StoredOutline;
    SpriteRenderData  m_RenderData;
};
