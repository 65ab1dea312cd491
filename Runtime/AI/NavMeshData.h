#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

// One baked navigation mesh as an asset: its tiles as raw tile blocks, the parameters it was baked
// with, the terrain heightmaps and height meshes that give the exact ground height, and the
// off-mesh links the bake generated. Plain data: the tile store and the height query point into
// it, so whoever loads it must unload it before it goes.

// A tile block: its arrays are read in place, so its bytes start 16-byte aligned.
typedef dynamic_array<uint8_t, 16> NavMeshTileBlob;

struct NavMeshTileData
{
    NavMeshTileBlob m_MeshData;          // one tile block, padded to 4 bytes when stored; empty ones are skipped

    static const char* GetTypeString()          { return "NavMeshTileData"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HeightmapData
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);   // the terrain's world position
    PPtr<Object> terrainData;                   // the terrain data whose heightmap is sampled

    static const char* GetTypeString()          { return "HeightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};

// One node of a height mesh's tree: i >= 0 a leaf of triangles i to i + n - 1, i < 0 an inner
// node whose subtree spans -i nodes, depth first.
struct HeightMeshBVNode
{
    Vector3f min = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f max = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t i = 0;
    int32_t n = 0;

    static const char* GetTypeString()          { return "HeightMeshBVNode"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(i, "i");
        transfer.Transfer(n, "n");
    }
};

struct HeightMeshData
{
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int32_t> m_Indices;           // three a triangle
    AABB m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    dynamic_array<HeightMeshBVNode> m_Nodes;

    static const char* GetTypeString()          { return "HeightMeshData"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Indices, "m_Indices");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Nodes, "m_Nodes");
    }
};

struct AutoOffMeshLinkData
{
    Vector3f m_Start = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_End = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Radius = 0.0f;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;                         // 0 to 31
    uint8_t m_LinkDirection = 0;                // bit 0: both ways

    static const char* GetTypeString()          { return "AutoOffMeshLinkData"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_LinkType, "m_LinkType");
        transfer.Transfer(m_Area, "m_Area");
        transfer.Transfer(m_LinkDirection, "m_LinkDirection");
    }
};

// True when tile size, walkable height, radius and climb each differ by at most 0.00001; the cell
// size is not compared.
bool ParamsApproximatelyEqual(const NavMeshParams& a, const NavMeshParams& b);

class NavMeshData : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(NavMeshData, NamedObject, 238, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    NavMeshData(MemLabelId label, ObjectCreationMode mode);

    // Asks the navigation system to unload what it loaded from this data, while the blocks live.
    void MainThreadCleanup() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<NavMeshTileData>& GetNavMeshTiles()               { return m_NavMeshTiles; }
    const std::vector<NavMeshTileData>& GetNavMeshTiles() const   { return m_NavMeshTiles; }
    const NavMeshParams& GetNavMeshParams() const                   { return m_NavMeshParams; }
    void SetNavMeshParams(const NavMeshParams& params)              { m_NavMeshParams = params; }
    dynamic_array<HeightmapData>& GetHeightmaps()                   { return m_Heightmaps; }
    const dynamic_array<HeightmapData>& GetHeightmaps() const       { return m_Heightmaps; }
    std::vector<HeightMeshData>& GetHeightMeshes()                { return m_HeightMeshes; }
    const std::vector<HeightMeshData>& GetHeightMeshes() const    { return m_HeightMeshes; }
    dynamic_array<AutoOffMeshLinkData>& GetOffMeshLinks()           { return m_OffMeshLinks; }
    const dynamic_array<AutoOffMeshLinkData>& GetOffMeshLinks() const { return m_OffMeshLinks; }

    // Who unloads the surfaces made from a data before it is destroyed; none until navigation
    // installs one.
    typedef void (*UnloadCallback)(NavMeshData& data);
    static void SetUnloadCallback(UnloadCallback callback);

protected:
    ~NavMeshData() override;

private:
    std::vector<NavMeshTileData> m_NavMeshTiles;
    NavMeshParams m_NavMeshParams;
    dynamic_array<HeightmapData> m_Heightmaps;
    std::vector<HeightMeshData> m_HeightMeshes;
    dynamic_array<AutoOffMeshLinkData> m_OffMeshLinks;
};

// A block read in the other byte order, converted in place; false (logged) when it cannot be, and
// then the block is emptied so that nothing loads a half-converted tile.
bool SwapTileBlobOnRead(NavMeshTileBlob& data);

template<class TransferFunction>
void NavMeshTileData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    if (transfer.IsReading() && transfer.ConvertEndianess() && !m_MeshData.empty())
        SwapTileBlobOnRead(m_MeshData);
}

template<class TransferFunction>
void NavMeshData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMeshTiles, "m_NavMeshTiles");
    transfer.Transfer(m_NavMeshParams, "m_NavMeshParams");
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    transfer.Transfer(m_HeightMeshes, "m_HeightMeshes");
    transfer.Transfer(m_OffMeshLinks, "m_OffMeshLinks");
}
