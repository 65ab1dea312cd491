#include "Runtime/Geometry/TriangleAdjacency.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(TriangleAdjacency, LinksCarryTheNeighbourAndItsEdgeNumber)
{
    // Triangle 0 meets triangle 1 across {1, 2} (its edge 2, their edge 0) and triangle 2 across
    // {0, 2} (its edge 1, their edge 1).
    const std::vector<uint32_t> indices{0, 1, 2, 2, 1, 3, 0, 4, 2};
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Build(indices.data(), indices.size()));
    const dynamic_array<AdjacentTriangle>& t = adjacency.GetTriangles();
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ(AdjacentTriangle::kNoNeighbour, t[0].links[0]);
    EXPECT_EQ(2u | (1u << 30), t[0].links[1]);
    EXPECT_EQ(1u | (0u << 30), t[0].links[2]);
    EXPECT_EQ(0u | (2u << 30), t[1].links[0]);
    EXPECT_EQ(0u | (1u << 30), t[2].links[1]);
    EXPECT_EQ(2, t[0].GetDegree());
    EXPECT_EQ(1, t[1].GetDegree());
}

TEST(TriangleAdjacency, EdgeQueries)
{
    const AdjacentTriangle t{{4, 7, 9}, {AdjacentTriangle::kNoNeighbour, AdjacentTriangle::kNoNeighbour, AdjacentTriangle::kNoNeighbour}};
    EXPECT_EQ(0, t.FindEdge(7, 4));
    EXPECT_EQ(1, t.FindEdge(4, 9));
    EXPECT_EQ(2, t.FindEdge(9, 7));
    EXPECT_EQ(-1, t.FindEdge(4, 5));
    EXPECT_EQ(9u, t.OppositeVertex(4, 7));
    EXPECT_EQ(7u, t.OppositeVertex(9, 4));
    EXPECT_EQ(4u, t.OppositeVertex(7, 9));
    EXPECT_TRUE(t.HasDirectedEdge(4, 7));
    EXPECT_TRUE(t.HasDirectedEdge(9, 4));
    EXPECT_TRUE(t.HasDirectedEdge(7, 9));
    EXPECT_FALSE(t.HasDirectedEdge(7, 4));
}

TEST(TriangleAdjacency, EdgesOfThreeTrianglesFail)
{
    const std::vector<uint32_t> indices{0, 1, 2, 1, 0, 3, 0, 1, 4};
    TriangleAdjacency adjacency;
    EXPECT_FALSE(adjacency.Build(indices.data(), indices.size()));
    const std::vector<uint32_t> degenerate{5, 5, 5};
    EXPECT_FALSE(adjacency.Build(degenerate.data(), degenerate.size()));
}
}
