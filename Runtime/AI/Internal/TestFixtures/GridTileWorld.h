#pragma once

// A navigation mesh of one baked grid tile for the crowd's tests: 6 x 6 cells of side 2, polygon
// j * 6 + i the cell x 2i..2i+2, z 2j..2j+2, and a query of 256 nodes over it. Tests only.

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <vector>

class GridTileWorld : public testing::Test
{
protected:
    static constexpr float kTileSize = 12.0f;
    static constexpr int kCells = 6;

    void SetUp() override
    {
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.25f}));
        ASSERT_EQ(kNavMeshSuccess, query.Init(&mesh, 256));
    }
    static NavMeshBakeTile GridTile()           { return MakeGridTile(0, 0, kTileSize, kCells); }
    void Add(const NavMeshBakeTile& tile = GridTile())
    {
        block = BakeNavMeshTile(tile);
        NavMeshTileRef ref = 0;
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(block.data(), int(block.size()), 0, 0, &ref));
        base = mesh.GetPolyRefBase(mesh.GetTileByRef(ref));
    }
    NavMeshPolyRef Poly(int i, int j) const     { return base | NavMeshPolyRef(j * kCells + i); }

    NavMesh mesh;
    NavMeshQuery query;
    NavMeshQueryFilter filter;
    std::vector<uint8_t> block;
    NavMeshPolyRef base = 0;
};
