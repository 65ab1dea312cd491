#pragma once

// A 2D image cut from a texture (class 213): its rectangle in texture pixels, the pivot as an
// offset from the rectangle's centre, pixels per unit, nine-slice borders, and the render data
// that draws it, a quad over the rectangle or a tight mesh that follows the opaque pixels.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class ChannelAssigns;
class Texture2D;

class Sprite : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Sprite(MemLabelId label, ObjectCreationMode mode);

    // Builds the sprite from the rectangle of the texture with the pivot (0..1 of the rectangle):
    // a tight mesh (meshType 1, both sides at least 32 pixels and the texture's pixels in memory)
    // or a polygon's, else a quad. A rectangle without a positive width and height is refused
    // with an error, changing nothing. physicsOutline, when given, receives the traced outline.
    bool Setup(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude, int meshType,
               const Vector4f& border, bool isPolygon, Polygon2D::TPaths* physicsOutline = nullptr);
    // Rebuilds the UVs when they are stale and the texture exists.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override {}

    // Replaces the mesh with vertices in pixels from the rectangle's lower-left corner; refuses
    // (logged, false, nothing changed) too many vertices, a triangle count not a multiple of 3,
    // indices past the vertices and vertices outside the rectangle.
    bool OverrideGeometry(const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount);
    // The closed paths in units around the pivot for 2D physics: a polygon sprite's mesh boundary,
    // else traced from the texture; a negative extrude takes the sprite's own.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Polygon2D::TPaths& outline, int extrude) const;

    const SpriteRenderData& GetRenderData() const   { return m_RD; }
    SpriteRenderData&       GetRenderData()         { return m_RD; }
    // (rect width / 2 + offset x, rect height / 2 + offset y): pixels from the lower-left corner
    Vector2f     GetPivot() const;
    // the pivot in the texture rect, 0..1
    Vector2f     GetNormalizedPivotInTextureRect() const;
    // the box around (cx, cy) less the offset in units, extents half the rect in units and 0.1 in z
    AABB         GetBounds(float cx = 0.0f, float cy = 0.0f) const;
    bool         IsTightMesh() const                { return m_RD.IsTightMesh(); }
    // stale UVs rebuild on the next AwakeFromLoad or geometry read
    void         MarkUVsStale()                     { m_RD.uvsStale = true; }

    const Rectf&    GetRect() const                 { return m_Rect; }
    const Vector2f& GetOffset() const               { return m_Offset; }
    const Vector4f& GetBorder() const               { return m_Border; }
    float           GetPixelsToUnits() const        { return m_PixelsToUnits; }
    uint32_t        GetExtrude() const              { return m_Extrude; }
    bool            GetIsPolygon() const            { return m_IsPolygon; }
    Texture2D*      GetTexture() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Sprite() override {}

private:
    Rectf            m_Rect;
    Vector2f         m_Offset;
    Vector4f         m_Border;
    SpriteRenderData m_RD;
    float            m_PixelsToUnits;
    uint32_t         m_Extrude;
    bool             m_IsPolygon;
};

// the texture rect in UVs of the texture's uploaded size; (0, 0, 1, 1) without a texture
Vector4f GetSpriteOuterUV(const Sprite& sprite);
// the area inside the borders in UVs; (0, 0, 1, 1) without a texture
Vector4f GetSpriteInnerUV(const Sprite& sprite);
// pixels between the sprite rect and the texture rect: left, bottom, right, top
Vector4f GetSpritePadding(const Sprite& sprite);
// what a sprite mesh feeds a pass: position, colour, UV 0, and normal and tangent when read
uint32_t GetSpriteChannelMask(const ChannelAssigns& channels);
// marks every loaded sprite's UVs stale (textures reloaded at another size)
void     MarkAllSpritesForUVUpdate();

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}
