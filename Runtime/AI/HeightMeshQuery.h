#pragma once

#include "Runtime/AI/NavMeshData.h"

#include <cstdint>
#include <map>
#include <vector>

class Object;

// The terrain heights navigation samples under heightmap records: a terrain module publishes one;
// without it heightmap records give no height.
class NavMeshTerrainHeights
{
public:
    virtual ~NavMeshTerrainHeights() = default;
    // The terrain data's height at position's x and z, the terrain standing at terrainPosition;
    // false for null or other objects and for positions outside the terrain.
    virtual bool SampleHeightAtPosition(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position, float& height) = 0;
};

void SetNavMeshTerrainHeights(NavMeshTerrainHeights* heights);     // null: no terrain module
NavMeshTerrainHeights* GetNavMeshTerrainHeights();

// The height of the highest surface just below a position, over the height meshes and terrain
// heightmaps of every loaded navigation data. The data stays the asset's: an entry points into
// it, so the asset must outlive its entry. Main thread.
class HeightMeshQuery
{
public:
    HeightMeshQuery();
    virtual ~HeightMeshQuery();

    // The offset raises every position before the search; the radius (at least 0.001) is the half
    // side of the square the surfaces are clipped to.
    void Init(float verticalOffset, float radius);
    // Replaces key's entry; nothing when both lists are empty. A height mesh whose indices or tree
    // reach past its vertices, triangles or nodes is logged and left out of every search.
    void AddHeightData(uint32_t key, const std::vector<HeightMeshData>& meshes, const dynamic_array<HeightmapData>& heightmaps);
    void RemoveHeightData(uint32_t key);
    // Sets position.y to the height found and answers true; false with position unchanged when
    // there is none below it.
    bool GetHeight(Vector3f& position) const;
    bool HasHeightData() const                  { return !m_Data.empty(); }   // any height mesh or heightmap

    float GetVerticalOffset() const             { return m_VerticalOffset; }
    float GetRadius() const                     { return m_Radius; }

private:
    struct Entry
    {
        const std::vector<HeightMeshData>* meshes;
        const dynamic_array<HeightmapData>* heightmaps;
        std::vector<bool> usable;               // one a height mesh
    };

    bool SearchHeightMeshes(const Vector3f& q, float& height) const;
    bool SearchHeightmaps(const Vector3f& q, float& height) const;
    void SearchMesh(const HeightMeshData& mesh, const Vector3f& q, float& best) const;
    void TestTriangle(const HeightMeshData& mesh, int triangle, const Vector3f& q, float& best) const;

    std::map<uint32_t, Entry> m_Data;
    float m_VerticalOffset;
    float m_Radius;
};
