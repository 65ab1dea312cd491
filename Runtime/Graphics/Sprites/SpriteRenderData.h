#pragma once

// What draws a sprite: its texture (and optional alpha texture), the part of the texture the mesh
// covers, the packing settings, the UV transform and the mesh itself. The mesh lives in a
// reference-counted block shared by copies of the render data and by draws in flight; every write
// makes it private first (copy on write).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Texture2D;

// One vertex of a sprite mesh: position in local units (z = 0) and UV.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    // version 2 stores "pos" only; a version 1 element also holds "uv", which is read
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if (transfer.IsOldVersion(1))
            transfer.Transfer(uv, "uv");
    }
};

// The shared vertices and 16-bit indices (three per triangle) of a sprite; 1 reference when made.
class SpriteMeshData
{
public:
    SpriteMeshData();
    SpriteMeshData(const SpriteMeshData& other);   // copies both arrays, one reference
    virtual ~SpriteMeshData() {}
    SpriteMeshData& operator=(const SpriteMeshData&) = delete;

    void AddRef()                   { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // drops one reference; the last one deletes the block
    void Release();
    int  GetRefCount() const        { return m_RefCount.load(std::memory_order_acquire); }

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t>     indices;

private:
    std::atomic<int> m_RefCount;
};

// Bits of SpriteRenderData::settingsRaw.
enum SpritePackingRotation
{
    kSPRNone = 0,
    kSPRFlipHorizontal = 1,
    kSPRFlipVertical = 2,
    kSPRRotate180 = 3,
    kSPRRotate90 = 4,
};

class SpriteRenderData
{
public:
    SpriteRenderData();
    SpriteRenderData(const SpriteRenderData& other);             // shares the mesh data
    SpriteRenderData& operator=(const SpriteRenderData& other);  // shares the mesh data
    ~SpriteRenderData();

    // The mesh for reading; null never.
    const SpriteMeshData& GetMeshData() const       { return *m_MeshData; }
    // The mesh for writing: a private copy replaces a shared one first.
    SpriteMeshData& GetWritableMeshData();
    // A new reference to the mesh for a draw when it has vertices and indices, else null; the
    // taker releases it.
    SpriteMeshData* AcquireMeshDataForDrawing() const;

    // The quad of the rect around the pivot offset (pixels from the rect's centre) in units, and
    // the UV transform that goes with it.
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit);
    // Recomputes the UVs from the UV transform, texture rect, packing rotation and the texture's
    // uploaded size when they are stale (or force) and the texture exists; spriteRect is the
    // sprite's rectangle and normalizedPivot the pivot in the texture rect.
    void GenerateUVs(bool force, const Vector2f& normalizedPivot, const Rectf& spriteRect);

    bool IsPacked() const                           { return (settingsRaw & 1) != 0; }
    bool IsRectanglePacked() const                  { return (settingsRaw & 2) != 0; }
    int  GetPackingRotation() const                 { return int((settingsRaw >> 2) & 0xF); }
    bool IsTightMesh() const                        { return (settingsRaw & 0x40) != 0; }
    void SetTightMesh(bool tight)                   { settingsRaw = tight ? settingsRaw | 0x40 : settingsRaw & ~0x40u; }
    void SetPackingRotation(int rotation)           { settingsRaw = (settingsRaw & ~0x3Cu) | ((uint32_t(rotation) & 0xF) << 2); }

    static const char* GetTypeString()              { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf           textureRect;         // texture pixels the mesh covers
    Vector2f        textureRectOffset;   // texture rect origin minus sprite rect origin
    uint32_t        settingsRaw;         // bit 0 packed, bit 1 rectangle packing, bits 2-5 rotation, bit 6 tight
    Vector4f        uvTransform;         // (ppu, pivot x in texture pixels, ppu, pivot y in texture pixels)
    bool            uvsStale;            // not saved

private:
    SpriteMeshData* m_MeshData;          // one reference
};

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if (transfer.IsReading())
    {
        SpriteMeshData& mesh = GetWritableMeshData();
        transfer.Transfer(mesh.vertices, "vertices");
        transfer.Transfer(mesh.indices, "indices");
    }
    else
    {
        transfer.Transfer(m_MeshData->vertices, "vertices");
        transfer.Transfer(m_MeshData->indices, "indices");
    }
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    if (transfer.IsReading())
        uvsStale = true;
}
