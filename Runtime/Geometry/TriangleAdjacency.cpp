#include "Runtime/Geometry/TriangleAdjacency.h"

#include "Runtime/Geometry/RadixSort.h"

namespace
{
// the edges of a triangle, in the edge order, as pairs of vertex slots
const int kEdgeSlots[3][2] = {{0, 1}, {0, 2}, {1, 2}};
}

int AdjacentTriangle::FindEdge(uint32_t a, uint32_t b) const
{
    for (int edge = 0; edge < 3; ++edge)
    {
        const uint32_t v0 = vertices[kEdgeSlots[edge][0]];
        const uint32_t v1 = vertices[kEdgeSlots[edge][1]];
        if ((v0 == a && v1 == b) || (v0 == b && v1 == a))
            return edge;
    }
    return -1;
}

uint32_t AdjacentTriangle::OppositeVertex(uint32_t a, uint32_t b) const
{
    // The vertex outside the first edge that holds a and b, in the edge order.
    const int edge = FindEdge(a, b);
    return vertices[edge == 0 ? 2 : edge == 1 ? 1 : 0];
}

bool AdjacentTriangle::HasDirectedEdge(uint32_t a, uint32_t b) const
{
    return (vertices[0] == a && vertices[1] == b) || (vertices[2] == a && vertices[0] == b) ||
           (vertices[1] == a && vertices[2] == b);
}

int AdjacentTriangle::GetDegree() const
{
    return int(links[0] != kNoNeighbour) + int(links[1] != kNoNeighbour) + int(links[2] != kNoNeighbour);
}

bool TriangleAdjacency::Link(uint32_t first, uint32_t second, uint32_t a, uint32_t b)
{
    AdjacentTriangle& t0 = m_Triangles[first];
    AdjacentTriangle& t1 = m_Triangles[second];
    const int e0 = t0.FindEdge(a, b);
    const int e1 = t1.FindEdge(a, b);
    if (e0 < 0 || e1 < 0)
        return false;
    t0.links[e0] = second | (uint32_t(e1) << 30);
    t1.links[e1] = first | (uint32_t(e0) << 30);
    return true;
}

bool TriangleAdjacency::Build(const uint32_t* indices, size_t count)
{
    m_Triangles.clear();
    const size_t triangleCount = count / 3;
    if (triangleCount > AdjacentTriangle::kTriangleBits)
        return false;
    m_Triangles.resize_uninitialized(triangleCount);

    // Three edge records per triangle: {smaller vertex, larger vertex, triangle}.
    const uint32_t edgeCount = uint32_t(triangleCount * 3);
    dynamic_array<int32_t> smaller(edgeCount, kMemTempAlloc), larger(edgeCount, kMemTempAlloc), owner(edgeCount, kMemTempAlloc);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        AdjacentTriangle& triangle = m_Triangles[t];
        for (int i = 0; i < 3; ++i)
        {
            triangle.vertices[i] = indices[t * 3 + i];
            triangle.links[i] = AdjacentTriangle::kNoNeighbour;
        }
        for (int edge = 0; edge < 3; ++edge)
        {
            const uint32_t a = triangle.vertices[kEdgeSlots[edge][0]];
            const uint32_t b = triangle.vertices[kEdgeSlots[edge][1]];
            smaller[t * 3 + edge] = int32_t(a < b ? a : b);
            larger[t * 3 + edge] = int32_t(a < b ? b : a);
            owner[t * 3 + edge] = int32_t(t);
        }
    }

    // Equal edges end up next to each other, ordered by triangle.
    RadixSorter sorter(kMemTempAlloc);
    const uint32_t* sorted = sorter.Sort(owner.data(), edgeCount).Sort(smaller.data(), edgeCount).Sort(larger.data(), edgeCount).GetRanks();

    uint32_t group[2];
    int groupSize = 0;
    for (uint32_t i = 0; i <= edgeCount; ++i)
    {
        const bool sameEdge = i < edgeCount && groupSize > 0 && smaller[sorted[i]] == smaller[sorted[i - 1]] &&
                              larger[sorted[i]] == larger[sorted[i - 1]];
        if (sameEdge)
        {
            if (groupSize == 2)
                return false;   // an edge shared by three or more triangles
            group[groupSize++] = uint32_t(owner[sorted[i]]);
            continue;
        }
        if (groupSize == 2 && !Link(group[0], group[1], uint32_t(smaller[sorted[i - 1]]), uint32_t(larger[sorted[i - 1]])))
            return false;
        if (i < edgeCount)
        {
            group[0] = uint32_t(owner[sorted[i]]);
            groupSize = 1;
        }
    }
    return true;
}
