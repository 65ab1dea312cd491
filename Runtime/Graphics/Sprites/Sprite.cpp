/*
 * Cuts a sprite out of a texture, gives it a quad or tight mesh, and answers queries about its
 * pivot, bounds, outline and UVs. Setup stores the rectangle, offset and scale that the other
 * methods compute with, then leaves the UVs marked stale for a later rebuild, which AwakeFromLoad
 * requests. Replacing the geometry afterwards checks the new vertices against the stored
 * rectangle, so that must be set or loaded first. Rectangles, borders and offsets are in pixels,
 * while mesh vertices and bounds are in units, reached by dividing by m_PixelsToUnits.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Sprites/SpriteUtility.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdio>

namespace
{
// With 65535 vertices the highest index is 65534, which fits the 16-bit indices of the mesh.
enum { kMaxSpriteVertices = 65535 };

void AddSpriteRegistration(void*)
{
    AddCoreClassRegistration(&Sprite::RegisterClassCallbacks);
}

// Nothing here calls the function above directly; it is handed over through the constructor of
// this static object.
InitCleanupRegistration gSpriteRegistration(AddSpriteRegistration, nullptr);

void LogSpriteError(const Sprite& sprite, const char* text)
{
    ErrorStringObject(text, sprite.GetInstanceID());
}
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Rect(0, 0, 0, 0), m_Offset(0, 0), m_Border(0, 0, 0, 0), m_PixelsToUnits(100.0f), m_Extrude(0)
    , m_IsPolygon(false)
{
}

Texture2D* Sprite::GetTexture() const
{
    return m_RD.texture;
}

bool Sprite::Setup(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude, int meshType,
                   const Vector4f& border, bool isPolygon, Polygon2D::TPaths* physicsOutline)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // Both checks come before the first assignment, so a refused call leaves the sprite as it was.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
    {
        char text[160];
        std::snprintf(text, sizeof(text), "Invalid Sprite rectangle (%f, %f). The width and height must be positive.", rect.width, rect.height);
        LogSpriteError(*this, text);
        return false;
    }
    if (!(pixelsToUnits > 0.0f))
    {
        LogSpriteError(*this, "Invalid Sprite pixels per unit. It must be positive.");
        return false;
    }
    // The size and pixel conditions apply only to meshType 1; isPolygon selects this branch by
    // itself, even for a small rectangle or without a texture.
    const bool tight = (meshType == 1 && rect.width >= 32 && rect.height >= 32 && texture != nullptr && texture->GetImageData() != nullptr) || isPolygon;
    m_Rect = rect;
    // Pivot position minus rectangle centre, in pixels. For the rectangle (10, 20, 64, 32) and
    // pivot (0, 0.5) this is 10 - 42 = -32 and 36 - 36 = 0; a pivot of (0.5, 0.5) gives (0, 0).
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.width * 0.5f + rect.x), (rect.y + rect.height * pivot.y) - (rect.height * 0.5f + rect.y));
    m_Extrude = extrude;
    m_PixelsToUnits = pixelsToUnits;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = texture;

    if (tight)
    {
        SpriteMeshData& mesh = m_RD.GetWritableMeshData();
        // Starts as the whole rectangle, relative to its own corner, so textureRect equals rect if
        // the generator leaves it untouched.
        Rectf bounds(0, 0, rect.width, rect.height);
        SpriteShapeParams params;
        params.texture = texture;
        params.pixelsPerUnit = pixelsToUnits;
        // The parameters point at the members, which is why m_Rect and m_Offset must be assigned
        // before this branch.
        params.rect = &m_Rect;
        params.offset = &m_Offset;
        params.extrude = extrude;
        params.useGivenOutline = isPolygon;
        params.outline = physicsOutline;
        params.vertices = &mesh.vertices;
        params.indices = &mesh.indices;
        params.bounds = &bounds;
        params.uvTransform = &m_RD.uvTransform;
        GenerateSpriteShape(params);
        // Moves the bounds from rectangle to texture coordinates: bounds (4, 6, 20, 10) in a
        // rectangle at (100, 50) become (104, 56, 20, 10), and textureRectOffset below becomes (4,
        // 6).
        m_RD.textureRect = Rectf(bounds.x + rect.x, bounds.y + rect.y, bounds.width, bounds.height);
        m_RD.SetTightMesh(true);
    }
    else
    {
        m_RD.GenerateQuadMesh(rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = rect;
        // The flag follows the low bit of meshType, not the mesh built: a 16 by 16 rectangle with
        // meshType 1 gets a quad and is still flagged tight.
        m_RD.SetTightMesh((meshType & 1) != 0);
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.uvsStale = true;
    return true;
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_RD.GenerateUVs(false, GetNormalizedPivotInTextureRect(), m_Rect);
}

Vector2f Sprite::GetPivot() const
{
    return Vector2f(m_Rect.width * 0.5f + m_Offset.x, m_Rect.height * 0.5f + m_Offset.y);
}

Vector2f Sprite::GetNormalizedPivotInTextureRect() const
{
    const Rectf& r = m_RD.textureRect;
    // An empty texture rectangle would divide by zero below, so the centre is returned instead.
    if (r.width == 0.0f || r.height == 0.0f)
        return Vector2f(0.5f, 0.5f);
    // The rectangle's position cancels out, leaving half the width plus the offset, over the
    // width: width 64 and offset 16 give 48 / 64 = 0.75.
    const float x = (((r.width * 0.5f + r.x) + m_Offset.x) - r.x) / r.width;
    const float y = (((r.height * 0.5f + r.y) + m_Offset.y) - r.y) / r.height;
    return Vector2f(x, y);
}

AABB Sprite::GetBounds(float cx, float cy) const
{
    // The pivot sits at (cx, cy), so the box centre moves opposite to the offset. A 200 by 100
    // rectangle with offset (-100, 0) at 100 pixels per unit has its centre at (1, 0) and extents
    // (1, 0.5, 0.1).
    return AABB(Vector3f(cx - m_Offset.x / m_PixelsToUnits, cy - m_Offset.y / m_PixelsToUnits, 0),
                Vector3f(m_Rect.width / m_PixelsToUnits / 2, m_Rect.height / m_PixelsToUnits / 2, 0.1f));
}

bool Sprite::OverrideGeometry(const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount)
{
    char text[256];
    // All checks finish before the writable mesh is requested, so a refusal at any of them keeps
    // the old geometry.
    if (vertexCount > kMaxSpriteVertices)
    {
        std::snprintf(text, sizeof(text), "Vertex array is too large. A sprite mesh may not have more than %d vertices.", kMaxSpriteVertices);
        LogSpriteError(*this, text);
        return false;
    }
    if (indexCount % 3 != 0)
    {
        LogSpriteError(*this, "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    for (unsigned i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
        {
            std::snprintf(text, sizeof(text),
                          "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d.",
                          int(indexCount), int(vertexCount));
            LogSpriteError(*this, text);
            return false;
        }
    // The edges are included: 0 and exactly the rectangle's width or height are accepted.
    for (unsigned i = 0; i < vertexCount; ++i)
        if (vertices[i].x < 0 || vertices[i].y < 0 || vertices[i].x > m_Rect.width || vertices[i].y > m_Rect.height)
        {
            std::snprintf(text, sizeof(text), "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (%f, %f).", m_Rect.width,
                          m_Rect.height);
            LogSpriteError(*this, text);
            return false;
        }

    SpriteMeshData& mesh = m_RD.GetWritableMeshData();
    const Vector2f pivot = GetPivot();
    // Leaving the elements uninitialized is fine only because the loop writes every one. With
    // pivot (100, 50) and 100 pixels per unit, the vertex (200, 100) becomes (1, 0.5).
    mesh.vertices.resize_uninitialized(vertexCount);
    for (unsigned i = 0; i < vertexCount; ++i)
        mesh.vertices[i] = SpriteVertex{Vector3f((vertices[i].x - pivot.x) / m_PixelsToUnits, (vertices[i].y - pivot.y) / m_PixelsToUnits, 0),
                                        Vector2f(0, 0)};
    mesh.indices.assign(indices, indices + indexCount);
    // The loop has just set all UVs to (0, 0), so they are generated right away when there is a
    // texture to map to.
    if (GetTexture() != nullptr)
        m_RD.GenerateUVs(true, GetNormalizedPivotInTextureRect(), m_Rect);
    return true;
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Polygon2D::TPaths& outline, int extrude) const
{
    // A polygon sprite gives one path, taken from its mesh; detail, tolerance, holes and extrude
    // play no part. Mesh vertices are already in units, so the division at the end is skipped.
    if (m_IsPolygon)
    {
        outline.resize(1);
        GenerateSpriteMeshOutline(m_RD.GetMeshData(), outline[0]);
        return;
    }
    outline.clear();
    SpriteShapeParams params;
    params.texture = GetTexture();
    params.pixelsPerUnit = m_PixelsToUnits;
    params.rect = &m_Rect;
    params.offset = &m_Offset;
    params.detail = detail;
    params.alphaTolerance = alphaTolerance;
    params.holeDetection = holeDetection;
    params.extrude = extrude < 0 ? m_Extrude : uint32_t(extrude);
    params.useGivenOutline = true;
    params.outline = &outline;
    if (!GenerateSpriteShape(params))
        return;
    // The generator works in pixels: at 100 pixels per unit a point 50 pixels from the pivot ends
    // up at 0.5.
    for (Polygon2D::TPath& path : outline)
        for (Vector2f& point : path)
            point /= m_PixelsToUnits;
}

namespace
{
// The rectangle (left, bottom, right, top, in texture pixels) in UVs of the sprite's texture as
// uploaded; (0, 0, 1, 1) without a texture.
Vector4f ToSpriteTextureUV(const Sprite& sprite, float left, float bottom, float right, float top)
{
    const Texture2D* texture = sprite.GetTexture();
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    return Vector4f(left / w, bottom / h, right / w, top / h);
}
}

Vector4f GetSpriteOuterUV(const Sprite& sprite)
{
    const Rectf& r = sprite.GetRenderData().textureRect;
    return ToSpriteTextureUV(sprite, r.x, r.y, r.x + r.width, r.y + r.height);
}

Vector4f GetSpriteInnerUV(const Sprite& sprite)
{
    const Rectf& r = sprite.GetRenderData().textureRect;
    const Vector2f& o = sprite.GetRenderData().textureRectOffset;
    const Rectf& rect = sprite.GetRect();
    const Vector4f& b = sprite.GetBorder();
    // Borders count from the sprite rectangle, so the trimmed margin is taken off them. With a 100
    // wide rectangle at x 0, a texture rectangle from 10 to 90 and borders of 20, left is 20 + 10
    // - 10 = 20 and right is 90 - (20 - 10) = 80.
    return ToSpriteTextureUV(sprite, b.x + r.x - o.x, b.y + r.y - o.y, r.width + r.x - (b.z - (rect.width - (r.width + o.x))),
                             r.height + r.y - (b.w - (rect.height - (r.height + o.y))));
}

Vector4f GetSpritePadding(const Sprite& sprite)
{
    const Rectf& r = sprite.GetRenderData().textureRect;
    const Vector2f& o = sprite.GetRenderData().textureRectOffset;
    const Rectf& rect = sprite.GetRect();
    // With those same numbers the left padding is 10 and the right is 100 - (80 + 10) = 10.
    return Vector4f(o.x, o.y, rect.width - (r.width + o.x), rect.height - (r.height + o.y));
}

uint32_t GetSpriteChannelMask(const ChannelAssigns& channels)
{
    const uint32_t source = channels.GetSourceMap();
    // Bits 0, 2 and 3 are set whatever the source map holds; bits 1 and 7 are added only when the
    // source has them. A source of 0x82 gives 0x8F.
    uint32_t mask = 13;
    if (source & 2)
        mask |= 2;
    if (source & 0x80)
        mask |= 0x80;
    return mask;
}

void MarkAllSpritesForUVUpdate()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(Sprite::GetClassIDStatic(), sprites);
    // Only sets a flag on each sprite; no UVs are computed here. The cast relies on the search
    // returning nothing but sprites.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->MarkUVsStale();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Sprite)
