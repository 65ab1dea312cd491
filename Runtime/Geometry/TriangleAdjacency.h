#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// One triangle of an indexed list with its neighbours across its edges, in the edge order
// 0 = (V0, V1), 1 = (V0, V2), 2 = (V1, V2).
struct AdjacentTriangle
{
    enum : uint32_t { kNoNeighbour = 0xFFFFFFFFu, kTriangleBits = 0x3FFFFFFFu };

    uint32_t vertices[3];
    // kNoNeighbour, or the neighbour's index (low 30 bits) and the edge's number in it (top 2 bits)
    uint32_t links[3];

    // number of the undirected edge {a, b}, or -1 when it is not an edge of the triangle
    int      FindEdge(uint32_t a, uint32_t b) const;
    // the vertex that with the edge {a, b} makes the triangle (V0 when {a, b} is not an edge)
    uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
    // true when a -> b is one of the directed edges V0 -> V1, V2 -> V0, V1 -> V2
    bool     HasDirectedEdge(uint32_t a, uint32_t b) const;
    // number of edges with a neighbour
    int      GetDegree() const;
};

// Neighbours of every triangle of an indexed list, found by sorting its edges.
class TriangleAdjacency
{
public:
    // the triangles are allocated with label
    explicit TriangleAdjacency(MemLabelId label = kMemGeometry) : m_Triangles(label) {}

    // links the triangles of indices (count / 3 of them); false when an edge is shared by more
    // than two triangles or there are too many triangles for 30-bit links
    bool Build(const uint32_t* indices, size_t count);

    const dynamic_array<AdjacentTriangle>& GetTriangles() const { return m_Triangles; }

private:
    bool Link(uint32_t first, uint32_t second, uint32_t a, uint32_t b);   // joins two triangles across {a, b}

    dynamic_array<AdjacentTriangle> m_Triangles;
};
