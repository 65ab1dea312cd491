/*
 * Keeps a sprite's rectangle, pivot and scale and passes them to GenerateSpriteShape, for an
 * outline on request or for the stored render mesh. Without a texture neither is traced.
 */
#include "Runtime/Graphics/Sprite.h"

Sprite::Sprite()
    : m_Texture(nullptr), m_Rect(0, 0, 0, 0), m_PivotOffset(0, 0), m_PixelsToUnits(100.0f), m_Extrude(1), m_UseStoredOutline(false)
    , m_StoredOutline(kMemSprites)
{
    m_RenderData.meshRect = Rectf(0, 0, 0, 0);
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset, float pixelsToUnits, unsigned extrude)
{
    m_Texture = texture;
    m_Rect = rect;
    m_PivotOffset = pivotOffset;
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
}

void Sprite::GenerateOutline(float detail, unsigned char alphaTolerance, bool holeDetection, Polygon2D::TPaths& outline, int extrude) const
{
    outline.clear();
    // A stored outline wins over the texture and ignores the other arguments.
    if (m_UseStoredOutline)
    {
        outline.push_back(m_StoredOutline);
        return;
    }
    if (m_Texture == nullptr)
        return;
    SpriteShapeRequest request = { detail, alphaTolerance, holeDetection, extrude < 0 ? m_Extrude : unsigned(extrude), 1,
                                   nullptr, nullptr, &outline, nullptr };
    if (!GenerateSpriteShape(*m_Texture, m_PixelsToUnits, m_Rect, m_PivotOffset, request))
        return;
    // The shape's outline comes back in pixels around the pivot: at 24 pixels per unit, 12 becomes
    // 0.5.
    for (Polygon2D::TPath& path : outline)
        for (Vector2f& point : path)
            point /= m_PixelsToUnits;
}

bool Sprite::GenerateMesh(const Polygon2D::TPaths* ownOutline)
{
    if (m_Texture == nullptr)
        return false;
    // The mesh vertices already arrive in units, so nothing is scaled here; the negative detail
    // asks for automatic simplification.
    SpriteShapeRequest request = { -1.0f, 0, true, m_Extrude, 1, ownOutline, &m_RenderData, nullptr, &m_RenderData.meshRect };
    return GenerateSpriteShape(*m_Texture, m_PixelsToUnits, m_Rect, m_PivotOffset, request);
}
