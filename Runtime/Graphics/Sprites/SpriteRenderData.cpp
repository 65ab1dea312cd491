/*
 * Keeps a sprite's mesh in a reference-counted block and derives its quad and texture coordinates.
 * Copies of the render data share the block until GetWritableMeshData gives a writer its own.
 * GenerateQuadMesh writes the positions and the UV transform that GenerateUVs later reads, so the
 * quad has to come first.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

SpriteMeshData::SpriteMeshData() : vertices(kMemDynamicArray), indices(kMemDynamicArray), m_RefCount(1) {}

SpriteMeshData::SpriteMeshData(const SpriteMeshData& other)
    : vertices(other.vertices, kMemDynamicArray), indices(other.indices, kMemDynamicArray), m_RefCount(1)
{
}

void SpriteMeshData::Release()
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemSprites);
}

SpriteRenderData::SpriteRenderData()
    : textureRect(0, 0, 0, 0), textureRectOffset(0, 0), settingsRaw(0), uvTransform(1, 0, 1, 0), uvsStale(true)
    , m_MeshData(TOLVA_NEW(SpriteMeshData, kMemSprites)())
{
}

SpriteRenderData::SpriteRenderData(const SpriteRenderData& other)
    : texture(other.texture), alphaTexture(other.alphaTexture), textureRect(other.textureRect), textureRectOffset(other.textureRectOffset)
    , settingsRaw(other.settingsRaw), uvTransform(other.uvTransform), uvsStale(other.uvsStale), m_MeshData(other.m_MeshData)
{
    m_MeshData->AddRef();
}

SpriteRenderData& SpriteRenderData::operator=(const SpriteRenderData& other)
{
    if (this == &other)
        return *this;
    other.m_MeshData->AddRef();
    m_MeshData->Release();
    m_MeshData = other.m_MeshData;
    texture = other.texture;
    alphaTexture = other.alphaTexture;
    textureRect = other.textureRect;
    textureRectOffset = other.textureRectOffset;
    settingsRaw = other.settingsRaw;
    uvTransform = other.uvTransform;
    uvsStale = other.uvsStale;
    return *this;
}

SpriteRenderData::~SpriteRenderData()
{
    m_MeshData->Release();
}

SpriteMeshData& SpriteRenderData::GetWritableMeshData()
{
    // A count of 1 means no one else can be reading the block. The copy is made before the
    // release, because another holder may let go meanwhile and the release would then delete the
    // source.
    if (m_MeshData->GetRefCount() != 1)
    {
        SpriteMeshData* copy = TOLVA_NEW(SpriteMeshData, kMemSprites)(*m_MeshData);
        m_MeshData->Release();
        m_MeshData = copy;
    }
    return *m_MeshData;
}

SpriteMeshData* SpriteRenderData::AcquireMeshDataForDrawing() const
{
    if (m_MeshData->vertices.empty() || m_MeshData->indices.empty())
        return nullptr;
    // The extra reference makes a later GetWritableMeshData copy the block, so a pending draw
    // keeps reading unchanged arrays.
    m_MeshData->AddRef();
    return m_MeshData;
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit)
{
    SpriteMeshData& mesh = GetWritableMeshData();
    const float w = rect.width, h = rect.height;
    // A 64 x 32 rect at the origin, with no offset and 100 pixels per unit, spans x -0.32 to 0.32.
    // uvTransform becomes (100, 32, 100, 16), which maps the left edge back to pixel -32 + 32 = 0.
    const float left = (-w * 0.5f - offset.x) / pixelsPerUnit, right = (w * 0.5f - offset.x) / pixelsPerUnit;
    const float top = (h * 0.5f - offset.y) / pixelsPerUnit, bottom = (-h * 0.5f - offset.y) / pixelsPerUnit;
    const Vector3f corners[4] = {Vector3f(left, top, 0), Vector3f(right, top, 0), Vector3f(left, bottom, 0), Vector3f(right, bottom, 0)};
    mesh.vertices.resize_uninitialized(4);
    // The UVs stay zero until GenerateUVs runs; uvsStale is not set here, so a caller that has
    // already generated them must pass force.
    for (int i = 0; i < 4; ++i)
        mesh.vertices[i] = SpriteVertex{corners[i], Vector2f(0, 0)};
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    mesh.indices.assign(quad, quad + 6);
    uvTransform = Vector4f(pixelsPerUnit, rect.x + w * 0.5f + offset.x, pixelsPerUnit, rect.y + h * 0.5f + offset.y);
}

void SpriteRenderData::GenerateUVs(bool force, const Vector2f& normalizedPivot, const Rectf& spriteRect)
{
    if (!uvsStale && !force)
        return;
    Texture2D* tex = texture;
    if (tex == nullptr)
        return;
    SpriteMeshData& mesh = GetWritableMeshData();
    const float width = float(tex->GetGLWidth()), height = float(tex->GetGLHeight());
    const Vector4f& t = uvTransform;
    const Rectf& r = textureRect;
    const Vector2f& o = textureRectOffset;
    // lx and ly are the texture rect's right and top edges in pixels. A flip subtracts u from left
    // plus right: with edges 10 and 74, pixel 10 becomes 84 - 10 = 74.
    const float lx = t.y - spriteRect.width * normalizedPivot.x + r.width + o.x;
    const float ly = t.w - normalizedPivot.y * spriteRect.height + r.height + o.y;
    const int rotation = GetPackingRotation();
    for (SpriteVertex& vertex : mesh.vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        float u = (t.x * x + t.y) / width, v = (y * t.z + t.w) / height;
        if (rotation == kSPRFlipHorizontal || rotation == kSPRRotate180)
            u = lx / width - u + (lx - r.width) / width;
        if (rotation == kSPRFlipVertical || rotation == kSPRRotate180)
            v = ly / height - v + (ly - r.height) / height;
        if (rotation == kSPRRotate90)
        {
            u = (t.x * y + t.y) / width;
            v = (t.z * x + t.w) / height;
        }
        // A rotation above kSPRRotate90 leaves the stored UVs as they are.
        if (rotation <= kSPRRotate90)
            vertex.uv = Vector2f(u, v);
    }
    uvsStale = false;
}
