// The patch index lists of every edge mask, checked geometrically: each covers the 16 × 16 quads
// exactly once (every sample point of a fine grid inside exactly one triangle), with one winding,
// the triangle count the coarse edges leave, and only even vertices along coarse edges; the strip
// of a mask draws the same triangles and is made once.

#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace
{
struct Point
{
    double i, j;
};

Point Vertex(uint32_t index)
{
    return Point{double(index / 17), double(index % 17)};
}

// Twice the signed area of the triangle in the (i, j) plane.
double Cross(const Point& a, const Point& b, const Point& c)
{
    return (b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i);
}

std::vector<uint32_t> List(int mask)
{
    int count = 0;
    uint32_t* list = TerrainIndexGenerator::GenerateTriangleList(mask, count);
    std::vector<uint32_t> copy(list, list + count);
    TOLVA_FREE(kMemVertexData, list);
    return copy;
}

// A triangle as its three indices rotated to start at the smallest (winding kept).
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

int ClearBits(int mask)
{
    return 4 - __builtin_popcount(unsigned(mask) & 15u);
}

TEST(TerrainIndexGenerator, EveryMaskCoversThePatchOnceWithOneWinding)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        const std::vector<uint32_t> list = List(mask);
        ASSERT_EQ(size_t(3 * (512 - 8 * ClearBits(mask))), list.size()) << mask;
        double area = 0.0;
        for (size_t t = 0; t < list.size(); t += 3)
        {
            const double cross = Cross(Vertex(list[t]), Vertex(list[t + 1]), Vertex(list[t + 2]));
            EXPECT_LT(cross, 0.0) << "mask " << mask << " triangle " << t / 3;
            area -= cross * 0.5;
            for (int k = 0; k < 3; ++k)
            {
                const Point p = Vertex(list[t + k]);
                EXPECT_LE(list[t + k], 288u);
                const bool onCoarseEdge = ((mask & 1) == 0 && p.i == 0) || ((mask & 2) == 0 && p.i == 16);
                const bool onCoarseSide = ((mask & 8) == 0 && p.j == 0) || ((mask & 4) == 0 && p.j == 16);
                if (onCoarseEdge)
                {
                    EXPECT_EQ(0, int(p.j) % 2) << "mask " << mask << " vertex " << list[t + k];
                }
                if (onCoarseSide)
                {
                    EXPECT_EQ(0, int(p.i) % 2) << "mask " << mask << " vertex " << list[t + k];
                }
            }
        }
        EXPECT_DOUBLE_EQ(256.0, area) << mask;
        // Points off every edge and diagonal of the half-unit grid: each lies in one triangle.
        for (double pi = 0.13; pi < 16.0; pi += 0.5)
            for (double pj = 0.31; pj < 16.0; pj += 0.5)
            {
                int inside = 0;
                for (size_t t = 0; t < list.size(); t += 3)
                {
                    const Point a = Vertex(list[t]), b = Vertex(list[t + 1]), c = Vertex(list[t + 2]), p{pi, pj};
                    if (Cross(a, b, p) < 0 && Cross(b, c, p) < 0 && Cross(c, a, p) < 0)
                        ++inside;
                }
                ASSERT_EQ(1, inside) << "mask " << mask << " at " << pi << ", " << pj;
            }
    }
}

TEST(TerrainIndexGenerator, TheFullMaskIsThePlainGridAndTheEmptyOneUsesNoOddEdgeVertex)
{
    const std::vector<uint32_t> full = List(15);
    ASSERT_EQ(1536u, full.size());
    // row j = 0 first, quad (0, 0) first: (v(0,0), v(0,1), v(1,1)), (v(0,0), v(1,1), v(1,0))
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 18, 0, 18, 17}), std::vector<uint32_t>(full.begin(), full.begin() + 6));
    EXPECT_EQ(std::set<uint32_t>(full.begin(), full.end()).size(), 289u);
    const std::vector<uint32_t> none = List(0);
    EXPECT_EQ(1440u, none.size());
    for (uint32_t index : none)
    {
        const int i = int(index / 17), j = int(index % 17);
        if (i == 0 || i == 16)
        {
            EXPECT_EQ(0, j % 2) << index;
        }
        if (j == 0 || j == 16)
        {
            EXPECT_EQ(0, i % 2) << index;
        }
    }
}

TEST(TerrainIndexGenerator, TheStripDrawsTheListsTrianglesAndIsMadeOnce)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        int count = 0;
        bool isStrip = false;
        const uint16_t* strip = TerrainIndexGenerator::GetIndexStrip(mask, count, &isStrip);
        ASSERT_NE(nullptr, strip);
        EXPECT_TRUE(isStrip) << mask;
        dynamic_array<uint32_t> triangles;
        Destripify(strip, size_t(count), triangles);
        std::multiset<std::array<uint32_t, 3>> fromStrip, fromList;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            fromStrip.insert(Canonical(triangles[t], triangles[t + 1], triangles[t + 2]));
        const std::vector<uint32_t> list = List(mask);
        for (size_t t = 0; t < list.size(); t += 3)
            fromList.insert(Canonical(list[t], list[t + 1], list[t + 2]));
        EXPECT_EQ(fromList, fromStrip) << mask;
        int again = 0;
        EXPECT_EQ(strip, TerrainIndexGenerator::GetIndexStrip(mask, again));
        EXPECT_EQ(count, again);
        EXPECT_EQ(strip, TerrainIndexGenerator::GetIndexStrip(mask + 16, again)) << "masks above 15 use their low bits";
    }
}

// Three triangles on one edge make no single strip: the list itself is kept, for the patches of a
// mask to draw its plain triangles.
TEST(TerrainIndexGenerator, AListThatMakesNoStripIsKeptAsItIs)
{
    const uint32_t list[9] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    dynamic_array<uint16_t> out;
    EXPECT_FALSE(TerrainIndexGenerator::MakeIndexStrip(list, 9, out));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 0, 3, 0, 1, 4}), std::vector<uint16_t>(out.begin(), out.end()));
    const uint32_t quad[6] = {0, 1, 18, 0, 18, 17};
    EXPECT_TRUE(TerrainIndexGenerator::MakeIndexStrip(quad, 6, out));
    dynamic_array<uint32_t> triangles;
    Destripify(out.data(), out.size(), triangles);
    EXPECT_EQ(6u, triangles.size());
}
}
