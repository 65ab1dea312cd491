#include "External/libtess2/tesselator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Point
{
    float x, y;
    float padding[6];   // contours are read 32 bytes apart
};

std::vector<Point> Contour(std::initializer_list<std::pair<float, float> > points)
{
    std::vector<Point> contour;
    for (const std::pair<float, float>& p : points)
        contour.push_back(Point{ p.first, p.second, {} });
    return contour;
}

struct Triangulation
{
    double totalArea = 0;      // sum of |signed area|
    int positive = 0, negative = 0;
    int triangles = 0;
};

Triangulation Tessellate(const std::vector<std::vector<Point> >& contours)
{
    TESStesselator* tess = tessNewTess(nullptr);
    EXPECT_NE(nullptr, tess);
    for (const std::vector<Point>& c : contours)
        tessAddContour(tess, 2, &c[0].x, sizeof(Point), int(c.size()));
    Triangulation result;
    EXPECT_EQ(1, tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr));
    const TESSreal* v = tessGetVertices(tess);
    const TESSindex* e = tessGetElements(tess);
    const int vertexCount = tessGetVertexCount(tess);
    result.triangles = tessGetElementCount(tess);
    for (int t = 0; t < result.triangles; ++t)
    {
        const int a = e[t * 3], b = e[t * 3 + 1], c = e[t * 3 + 2];
        EXPECT_TRUE(a >= 0 && a < vertexCount && b >= 0 && b < vertexCount && c >= 0 && c < vertexCount);
        const double area = 0.5 * ((double(v[b * 2]) - v[a * 2]) * (double(v[c * 2 + 1]) - v[a * 2 + 1])
                                 - (double(v[c * 2]) - v[a * 2]) * (double(v[b * 2 + 1]) - v[a * 2 + 1]));
        result.totalArea += std::fabs(area);
        if (std::fabs(area) > 1e-9)   // the sweep may leave zero-area slivers along merged edges
            (area > 0 ? result.positive : result.negative) += 1;
    }
    tessDeleteTess(tess);
    return result;
}

struct CoverageCase
{
    const char* name;
    std::vector<std::vector<Point> > contours;
    double area;
};

TEST(Tessellator, TrianglesCoverTheContoursUnderTheNonZeroRuleWithOneOrientation)
{
    const CoverageCase cases[] = {
        { "square", { Contour({ {0, 0}, {4, 0}, {4, 4}, {0, 4} }) }, 16 },
        { "clockwise square", { Contour({ {0, 0}, {0, 4}, {4, 4}, {4, 0} }) }, 16 },
        { "square with opposite hole", { Contour({ {0, 0}, {10, 0}, {10, 10}, {0, 10} }), Contour({ {3, 3}, {3, 7}, {7, 7}, {7, 3} }) }, 84 },
        { "overlapping same winding is a union", { Contour({ {0, 0}, {4, 0}, {4, 4}, {0, 4} }), Contour({ {2, 2}, {6, 2}, {6, 6}, {2, 6} }) }, 28 },
        { "concave L", { Contour({ {0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3} }) }, 5 },
        { "bow tie needs new vertices", { Contour({ {0, 0}, {2, 2}, {2, 0}, {0, 2} }) }, 2 },
    };
    for (const CoverageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Triangulation t = Tessellate(c.contours);
        EXPECT_NEAR(c.area, t.totalArea, 1e-4);
        EXPECT_GT(t.triangles, 0);
        EXPECT_TRUE(t.positive == 0 || t.negative == 0) << t.positive << " positive, " << t.negative << " negative";
    }
}

TEST(Tessellator, NothingToTessellateGivesNoTriangles)
{
    const Triangulation t = Tessellate({});
    EXPECT_EQ(0, t.triangles);
}

TEST(Tessellator, RefusesWhatItCannotMake)
{
    TESStesselator* tess = tessNewTess(nullptr);
    EXPECT_EQ(0, tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 4, 2, nullptr));   // only triangles
    tessDeleteTess(tess);
    TESSalloc* custom = reinterpret_cast<TESSalloc*>(&tess);
    EXPECT_EQ(nullptr, tessNewTess(custom));
}
}
