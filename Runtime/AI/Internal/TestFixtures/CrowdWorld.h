#pragma once

// A crowd over one baked grid tile for the crowd's tests: 20 x 20 cells of side 2 (x and z from 0
// to 40), polygon j * 20 + i the cell x 2i..2i+2, z 2j..2j+2, cells listed as area 1 (flag 2)
// where a test asks for them. The crowd's query extents come from a largest radius of 5 (10, 7.5,
// 10). Tests only.

#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <vector>

class CrowdWorld : public testing::Test
{
protected:
    static constexpr float kTileSize = 40.0f;
    static constexpr int kCells = 20;

    void SetUp() override { ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.25f})); }

    // With holes the polygons after them are numbered one lower each, so Poly() no longer names them.
    void Build(const std::vector<int>& areaOne = {}, const std::vector<int>& holes = {})
    {
        NavMeshBakeTile tile = MakeGridTile(0, 0, kTileSize, kCells, holes);
        for (int cell : areaOne)
        {
            tile.polys[size_t(cell)].area = 1;
            tile.polys[size_t(cell)].flags = 2;
        }
        block = BakeNavMeshTile(tile);
        NavMeshTileRef ref = 0;
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(block.data(), int(block.size()), 0, 0, &ref));
        base = mesh.GetPolyRefBase(mesh.GetTileByRef(ref));
        ASSERT_TRUE(crowd.Init(4));
        ASSERT_TRUE(crowd.SetNavMesh(&mesh, heights, 5.0f, 4096));
    }

    NavMeshPolyRef Poly(int i, int j) const     { return base | NavMeshPolyRef(j * kCells + i); }
    static Vector3f Cell(int i, int j)          { return Vector3f(2.0f * float(i) + 1.0f, 0.0f, 2.0f * float(j) + 1.0f); }

public:
    static CrowdAgentParams Params(uint8_t flags = kCrowdAutoBraking | kCrowdAutoRepath, uint8_t priority = 50)
    {
        return CrowdAgentParams{0.5f, 2.0f, 8.0f, 3.5f, 0.0f, ~0u, priority, flags, uint8_t(flags & kCrowdObstacleAvoidance ? 3 : 0), 0};
    }

protected:
    NavMesh mesh;
    const HeightMeshQuery* heights = nullptr;   // set before Build for a height mesh
    CrowdManager crowd;
    std::vector<uint8_t> block;
    NavMeshPolyRef base = 0;
};
