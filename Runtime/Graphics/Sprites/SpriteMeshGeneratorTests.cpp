/*
 * Paints small alpha images, runs them through the outline generator and checks the resulting
 * paths, bounds and triangle meshes against numbers worked out by hand or against properties such
 * as orientation and coverage. An image goes through the MakeShape helper into a local generator,
 * whose paths are read directly or turned into a Triangulation by Decompose. The simplifier is
 * also run alone, on regular polygons whose vertex counts can be predicted. Paths built by hand
 * enter a generator through GetPaths, to test point dropping and the index limit without tracing.
 */
#include "Runtime/Graphics/Sprites/SpriteMeshGenerator.h"

#include "Runtime/Graphics/Sprites/SpriteMeshGeometry.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
typedef SpriteMeshGenerator::Vertex Vertex;
typedef SpriteMeshGenerator::Vertices Vertices;

// An alpha image: every pixel transparent until painted.
struct AlphaImage
{
    int width, height;
    std::vector<ColorRGBA32> pixels;

    AlphaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h, ColorRGBA32(0, 0, 0, 0)) {}
    // Writes without a range check, so the rectangle has to lie inside the image. Later calls
    // overwrite earlier ones, and an alpha of 0 cuts a hole.
    void Fill(int x0, int y0, int w, int h, uint8_t alpha)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                pixels[size_t(y) * width + x].a = alpha;
    }
    void Disc(float cx, float cy, float r, uint8_t alpha)
    {
        // A pixel belongs to the disc when its centre is within r. For centre (20, 20) and r 8,
        // pixel (12, 20) is 7.5 across and 0.5 down from it, 56.5 <= 64, and is painted; pixel
        // (11, 20) is 8.5 across and is left alone.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                    pixels[size_t(y) * width + x].a = alpha;
    }
    // Agrees with the tolerance of 0 that the MakeShape helper passes: an alpha of 1 already
    // counts as opaque.
    bool Opaque(int x, int y) const { return pixels[size_t(y) * width + x].a > 0; }
};

double ShoelaceArea(const Vertices& points)
{
    // Summed in double because the products of coordinates largely cancel. The square (0,0),
    // (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0, halved to +4; the same points in reverse order give
    // -4, which is how holes are told from outer outlines.
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vertex& a = points[i];
        const Vertex& b = points[(i + 1) % points.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area / 2;
}

void MakeShape(SpriteMeshGenerator& generator, const AlphaImage& image, float detail, bool holes, int extrude, int mode = 1)
{
    // Fixes the alpha tolerance at 0 and the outline offset at 1 pixel, so the tests differ just
    // in detail, holes, extrude and mode.
    generator.MakeShape(image.pixels.data(), image.width, image.height, detail, 0, holes, extrude, 1.0f, mode);
}

// Whether two edges that share no endpoint cross in their interiors.
bool ProperlyCross(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    // Gives the side of the line p-q on which r lies. Values within 1e-9 of zero count as on the
    // line, and the resulting 0 makes the products below fail the < 0 test, so touching or
    // overlapping edges are not reported as crossings.
    auto orient = [](const Vertex& p, const Vertex& q, const Vertex& r) {
        const double v = (double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x);
        return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

bool SelfCrossing(const Vertices& points)
{
    const size_t n = points.size();
    // Edge i runs from point i to the next one. Starting j at i + 2 leaves out the edge that
    // follows i, since the two share a point.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
        {
            // The first and the last edge share point 0 across the wrap, so they are neighbours
            // too.
            if (i == 0 && j == n - 1)
                continue;
            if (ProperlyCross(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n]))
                return true;
        }
    return false;
}

TEST(SpriteMeshGenerator, TransparentPixelsGiveNoPathAndLeaveOutputsAlone)
{
    AlphaImage image(8, 8);
    SpriteMeshGenerator generator;
    MakeShape(generator, image, 0.5f, true, 1);
    EXPECT_EQ(0, generator.GetPathCount());
    // The values put into the bounds and the two arrays are markers: with no path, Decompose has
    // to report success and still leave what the caller had there.
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(generator.FindBounds(bounds));
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    vertices.push_back(Vector2f(7, 7));
    indices.push_back(3);
    EXPECT_TRUE(generator.Decompose(&vertices, &indices, true));
    ASSERT_EQ(1u, vertices.size());
    EXPECT_EQ(3, indices[0]);
}

TEST(SpriteMeshGenerator, SinglePixelExtrudedIntoAPlusEnclosesSevenPixels)
{
    AlphaImage image(5, 5);
    image.Fill(2, 2, 1, 1, 255);
    SpriteMeshGenerator generator;
    // The pixel's four corners grow by one city-block step into a 4 by 4 grid of corners without
    // its own four corners. The outline around them is a 3 by 3 square with a triangle of 0.5 cut
    // off at each corner: 9 - 2 = 7.
    MakeShape(generator, image, 0.0f, true, 1);
    ASSERT_EQ(1, generator.GetPathCount());
    const SpriteMeshGenerator::Path& path = generator.GetPaths()[0];
    EXPECT_EQ(SpriteMeshGenerator::kOuterSign, path.m_Sign);
    EXPECT_FLOAT_EQ(7.0f, path.m_Area);
}

TEST(SpriteMeshGenerator, OutlinesSmallerThanFourPixelsAreDiscarded)
{
    AlphaImage image(8, 8);
    image.Fill(3, 3, 1, 1, 255);   // one pixel, no extrude: area 1
    SpriteMeshGenerator generator;
    MakeShape(generator, image, 0.0f, true, 0);
    EXPECT_EQ(0, generator.GetPathCount());
}

struct HoleCase
{
    const char* name;
    int holeSize;
    float detail;
    bool holes;
    int paths;
};

TEST(SpriteMeshGenerator, SquareWithHoleTracesOuterOutlineAndShrunkenHole)
{
    const HoleCase cases[] = {
        { "hole kept", 6, 0.5f, true, 2 },
        { "hole detection off", 6, 0.5f, false, 1 },
        { "automatic detail drops small holes", 6, -1.0f, true, 1 },
        { "a 2x2 hole closes under extrude", 2, 0.5f, true, 1 },
    };
    for (const HoleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlphaImage image(14, 14);
        image.Fill(1, 1, 12, 12, 255);
        // Centres the hole in the 14 pixel image: size 6 starts at 4 and ends before 10, size 2
        // starts at 6 and ends before 8.
        const int h0 = 7 - c.holeSize / 2;
        image.Fill(h0, h0, c.holeSize, c.holeSize, 0);
        SpriteMeshGenerator generator;
        MakeShape(generator, image, c.detail, c.holes, 1);
        ASSERT_EQ(c.paths, generator.GetPathCount());
        EXPECT_EQ(SpriteMeshGenerator::kOuterSign, generator.GetPaths()[0].m_Sign);
        // The 12 by 12 square grows by one pixel to the full 14 by 14 image, less a triangle of
        // 0.5 at each of its four corners: 196 - 2 = 194. The hole does not enter into this area.
        EXPECT_FLOAT_EQ(194.0f, generator.GetPaths()[0].m_Area);
        if (c.paths == 2)
        {
            EXPECT_EQ(SpriteMeshGenerator::kHoleSign, generator.GetPaths()[1].m_Sign);
            // The 6 pixel hole spans corners 4 to 10. Its rim belongs to the opaque region and
            // extrude takes one more ring, which leaves the clear corners 6 to 8 in both
            // directions, a square of 2 by 2. The 2 pixel hole has the single clear corner 7,
            // which extrude fills, so no path is left.
            EXPECT_FLOAT_EQ(4.0f, generator.GetPaths()[1].m_Area);
        }
    }
}

// Blobs, rings and separate islands to trace.
std::vector<AlphaImage> Shapes()
{
    // Tests pick shapes by position, the ring as 0 and the islands as 1, so new shapes belong at
    // the end.
    std::vector<AlphaImage> shapes;
    AlphaImage ring(40, 40);
    ring.Disc(20, 20, 17, 255);
    ring.Disc(20, 20, 8, 0);
    shapes.push_back(ring);
    AlphaImage islands(48, 32);
    islands.Disc(10, 12, 8, 200);
    // The two rectangles overlap into an L. The disc painted after them reaches pixel column 32,
    // right beside the L's last column 31, while the first disc stays well apart from both.
    islands.Fill(26, 4, 18, 6, 255);
    islands.Fill(26, 4, 6, 24, 255);
    islands.Disc(38, 22, 6, 90);
    shapes.push_back(islands);
    AlphaImage edge(24, 24);
    edge.Fill(0, 0, 24, 10, 255);   // touches three sides of the rectangle
    edge.Disc(12, 14, 7, 255);
    shapes.push_back(edge);
    return shapes;
}

TEST(SpriteMeshGenerator, OuterOutlinesArePositiveAndHolesNegative)
{
    for (const AlphaImage& image : Shapes())
    {
        SpriteMeshGenerator generator;
        MakeShape(generator, image, 0.3f, true, 1);
        ASSERT_GT(generator.GetPathCount(), 0);
        for (const SpriteMeshGenerator::Path& path : generator.GetPaths())
        {
            // Measured on the base outline, which still has the traced orientation before
            // simplification and clipping have changed the points.
            const double area = ShoelaceArea(path.m_BasePoints);
            EXPECT_TRUE(path.m_Sign == SpriteMeshGenerator::kOuterSign ? area > 0 : area < 0) << char(path.m_Sign) << " " << area;
        }
    }
    SpriteMeshGenerator ring;
    MakeShape(ring, Shapes()[0], 0.3f, true, 1);
    // Relies on the outer outline coming before its hole in the path list.
    ASSERT_EQ(2, ring.GetPathCount());
    EXPECT_EQ(SpriteMeshGenerator::kHoleSign, ring.GetPaths()[1].m_Sign);
}

TEST(SpriteMeshGenerator, PointsAndBoundsEndOnWholePixelsInsideTheRectangle)
{
    for (const AlphaImage& image : Shapes())
        for (float detail : { 0.0f, 0.5f, 1.0f, -1.0f })
        {
            // The details cover both ends of the range, its middle and the automatic level chosen
            // by a negative value.
            SpriteMeshGenerator generator;
            MakeShape(generator, image, detail, true, 1);
            for (const SpriteMeshGenerator::Path& path : generator.GetPaths())
                for (const Vertex& p : path.m_Points)
                {
                    EXPECT_EQ(std::floor(p.x), p.x);
                    EXPECT_EQ(std::floor(p.y), p.y);
                }
            Rectf bounds;
            ASSERT_TRUE(generator.FindBounds(bounds));
            EXPECT_GE(bounds.x, 0.0f);
            EXPECT_GE(bounds.y, 0.0f);
            EXPECT_LE(bounds.GetXMax(), float(image.width));
            EXPECT_LE(bounds.GetYMax(), float(image.height));
        }
}

// Area of a non-zero-winding mesh and whether a point lies in one of its triangles.
struct Triangulation
{
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;

    bool Covers(float x, float y) const
    {
        // Reads the indices three at a time; t + 2 < size also ends the loop at once when there
        // are no indices.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const Vector2f& a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
            // The three cross products tell on which side of each edge the point lies. Equal signs
            // mean inside, whichever way the triangle winds, and zero is accepted by both tests,
            // so a point on a shared edge is covered.
            const float d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const float d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
            const float d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
                return true;
        }
        return false;
    }
    double Area(int& positive, int& negative) const
    {
        double area = 0;
        positive = negative = 0;
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const Vector2f& a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
            // Half the cross product is the signed area. The absolute values are summed, so
            // overlapping triangles would count twice and show up as too large an area, while the
            // sign goes into the two winding counters.
            const double s = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
            area += std::fabs(s);
            // Triangles without area have no meaningful winding and are left out of the counters.
            if (std::fabs(s) > 1e-9)
                (s > 0 ? positive : negative) += 1;
        }
        return area;
    }
};

TEST(SpriteMeshGenerator, MeshCoversEveryOpaquePixelAndStaysNearTheShape)
{
    for (const AlphaImage& image : Shapes())
        for (float detail : { 0.0f, 0.6f, -1.0f })
        {
            SpriteMeshGenerator generator;
            MakeShape(generator, image, detail, true, 1);
            Triangulation mesh;
            ASSERT_TRUE(generator.Decompose(&mesh.vertices, &mesh.indices, true));
            int opaque = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    if (image.Opaque(x, y))
                    {
                        ++opaque;
                        // Samples pixel centres, which stay clear of whole-pixel corners where
                        // several triangles meet.
                        EXPECT_TRUE(mesh.Covers(x + 0.5f, y + 0.5f)) << "pixel " << x << ", " << y << " detail " << detail;
                    }
            int positive, negative;
            const double area = mesh.Area(positive, negative);
            // An opaque pixel counts as one unit of area, so a mesh that covers them cannot be
            // smaller than their number; extrude and the outline offset can only be seen here as
            // extra area, up to the whole rectangle.
            EXPECT_GE(area, opaque);
            EXPECT_LE(area, double(image.width) * image.height);
            // A mesh whose triangles wind both ways would fail here; either single direction
            // passes.
            EXPECT_TRUE(positive == 0 || negative == 0);
            for (const Vector2f& v : mesh.vertices)
            {
                EXPECT_EQ(std::floor(v.x), v.x);
                EXPECT_GE(v.x, 0.0f);
                EXPECT_LE(v.y, float(image.height));
            }
            // Snapping can bring separate vertices onto the same pixel corner, so the comparison
            // of pairs also checks that those were merged.
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
                for (size_t j = i + 1; j < mesh.vertices.size(); ++j)
                    EXPECT_FALSE(mesh.vertices[i] == mesh.vertices[j]) << "vertex " << i << " repeated at " << j;
        }
}

TEST(SpriteMeshGenerator, HoleOfTheRingStaysUncovered)
{
    SpriteMeshGenerator generator;
    MakeShape(generator, Shapes()[0], 0.5f, true, 1);
    Triangulation mesh;
    ASSERT_TRUE(generator.Decompose(&mesh.vertices, &mesh.indices, true));
    // The ring is opaque between radius 8 and 17 around (20, 20): its centre is in the hole, and
    // (20, 33) is 13 away, inside the band.
    EXPECT_FALSE(mesh.Covers(20.0f, 20.0f));
    EXPECT_TRUE(mesh.Covers(20.0f, 33.0f));
}

TEST(SpriteMeshGenerator, MoreDetailKeepsMorePoints)
{
    const AlphaImage image = Shapes()[1];
    size_t previous = 0;
    // Runs from least to most detail kept, since 1 simplifies the most. The count may stay equal
    // from one step to the next but must not fall.
    for (float detail : { 1.0f, 0.7f, 0.3f, 0.0f })
    {
        SpriteMeshGenerator generator;
        MakeShape(generator, image, detail, true, 1);
        size_t points = 0;
        // GetPath drops points on straight runs, so the sum counts real corners.
        for (int i = 0; i < generator.GetPathCount(); ++i)
            points += generator.GetPath(i).m_Points.size();
        EXPECT_GE(points, previous) << detail;
        previous = points;
    }
}

// A regular polygon path of n points (counter-clockwise), bounds far away so clipping keeps it.
SpriteMeshGenerator::Path RegularPath(int n, float radius, int sign)
{
    SpriteMeshGenerator::Path path;
    for (int i = 0; i < n; ++i)
    {
        // The sign turns the direction of travel around: positive angles give an outer outline
        // with positive area, negative ones a hole.
        const float angle = 6.2831853f * i / n * (sign == SpriteMeshGenerator::kOuterSign ? 1.0f : -1.0f);
        path.m_BasePoints.push_back(Vertex::At(100 + radius * std::cos(angle), 100 + radius * std::sin(angle)));
    }
    path.m_Sign = sign;
    path.m_Points = path.m_BasePoints;
    path.SetSize(1000, 1000);
    // Has to follow SetSize, which recomputes the bounds from the points. With those tight bounds,
    // vertices pushed outwards by the simplifier would be clipped and the counts the tests expect
    // would change.
    path.m_MinX = path.m_MinY = 0;
    path.m_MaxX = path.m_MaxY = 1000;
    return path;
}

TEST(SpriteMeshGenerator, AreaSimplificationEndsOneBelowItsTarget)
{
    struct Case { int n; float detail; size_t expected; };
    // The simplifier compares the count before each removal with the target. With 24 points and
    // detail 0.5 the target is 12: the pass that starts with 13 goes on, the one that starts with
    // 12 still removes a vertex and then stops at 11.
    const Case cases[] = {
        { 24, 1.0f, 4 },     // target 5
        { 24, 0.0f, 23 },    // target n still removes one vertex
        { 24, 0.5f, 11 },    // target 12
        { 4, 1.0f, 4 },      // too few points to simplify
    };
    // Clockwise, every vertex of a regular polygon is a notch and each removal succeeds.
    for (const Case& c : cases)
    {
        // The hole sign also switches clipping off, so the count is that of the vertex removal
        // alone.
        SpriteMeshGenerator::Path path = RegularPath(c.n, 30, SpriteMeshGenerator::kHoleSign);
        SimplifySpritePath(path, c.detail, 1);
        EXPECT_EQ(c.expected, path.m_Points.size()) << "n " << c.n << " detail " << c.detail;
        EXPECT_FALSE(SelfCrossing(path.m_Points));
    }
    // Counter-clockwise they are corners, removable until their neighbours' normals part by more
    // than a right angle (a hexagon).
    for (const Case& c : { cases[1], cases[2] })
        {
            // Outer outlines are clipped as well, but inside bounds of 0 to 1000 a clip pass keeps
            // the points and merely rotates their order.
            SpriteMeshGenerator::Path path = RegularPath(c.n, 30, SpriteMeshGenerator::kOuterSign);
            SimplifySpritePath(path, c.detail, 1);
            EXPECT_EQ(c.expected, path.m_Points.size()) << "n " << c.n << " detail " << c.detail;
            EXPECT_FALSE(SelfCrossing(path.m_Points));
        }
}

TEST(SpriteMeshGenerator, SimplifiedOuterOutlinesContainTheirBaseOutline)
{
    SpriteMeshGenerator::Path path = RegularPath(32, 30, SpriteMeshGenerator::kOuterSign);
    SimplifySpritePath(path, 0.8f, 1);
    // Removing a corner pushes its neighbours outwards and removing a notch fills it, so the area
    // can grow but not shrink, apart from rounding, which the 1e-3 allows for.
    EXPECT_GE(ShoelaceArea(path.m_Points), ShoelaceArea(path.m_BasePoints) - 1e-3);
}

TEST(SpriteMeshGenerator, FarthestPointRefinementKeepsTheTargetCountInOrder)
{
    SpriteMeshGenerator::Path path = RegularPath(20, 30, SpriteMeshGenerator::kOuterSign);
    // Mode 0 copies chosen base points and does not clip, so the search below can compare
    // coordinates exactly. The target is (1 - 0.75) * 20 = 5.
    SimplifySpritePath(path, 0.75f, 0);
    ASSERT_EQ(5u, path.m_Points.size());   // target 5
    size_t previous = 0;
    for (size_t i = 0; i < path.m_Points.size(); ++i)
    {
        size_t found = path.m_BasePoints.size();
        for (size_t j = 0; j < path.m_BasePoints.size(); ++j)
            if (path.m_BasePoints[j].x == path.m_Points[i].x && path.m_BasePoints[j].y == path.m_Points[i].y)
                found = j;
        ASSERT_LT(found, path.m_BasePoints.size());
        // Rising base indices show that the kept points follow the outline and not the order in
        // which they were chosen.
        EXPECT_TRUE(i == 0 || found > previous);
        previous = found;
    }
}

TEST(SpriteMeshGenerator, TracedShapesSimplifyWithoutCrossings)
{
    for (const AlphaImage& image : Shapes())
        for (float detail : { 0.2f, 0.9f })
        {
            SpriteMeshGenerator generator;
            MakeShape(generator, image, detail, true, 1);
            for (SpriteMeshGenerator::Path path : generator.GetPaths())
            {
                // Simplifies the copy again from its base outline, so the check sees the
                // simplifier's own output and not the whole-pixel points MakeShape ended with.
                SimplifySpritePath(path, detail, 1);
                EXPECT_FALSE(SelfCrossing(path.m_Points)) << char(path.m_Sign) << " detail " << detail;
            }
        }
}

TEST(SpriteMeshGenerator, ClippingKeepsOuterOutlinesInsideTheirBounds)
{
    SpriteMeshGenerator::Path path = RegularPath(16, 30, SpriteMeshGenerator::kOuterSign);
    // The polygon spans 70 to 130 in both directions, so these limits cut through two of its
    // sides. Cut points are placed exactly on the limit, which is why the checks need no
    // tolerance.
    path.m_MinX = 80;
    path.m_MaxY = 110;
    SimplifySpritePath(path, 0.0f, 1);
    ASSERT_GE(path.m_Points.size(), 3u);
    for (const Vertex& p : path.m_Points)
    {
        EXPECT_GE(p.x, 80.0f);
        EXPECT_LE(p.y, 110.0f);
    }
}

TEST(SpriteMeshGenerator, GetPathDropsPointsBetweenTheirNeighbours)
{
    SpriteMeshGenerator generator;
    SpriteMeshGenerator::Path path;
    // (2, 0) lies between its neighbours, and so does the last point (0, 2), whose next neighbour
    // is the first point across the wrap.
    const float points[][2] = { {0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2} };
    for (const float* p : points)
        path.m_Points.push_back(Vertex::At(p[0], p[1]));
    // Comes after the points because it computes the bounds from them.
    path.SetSize(4, 4);
    generator.GetPaths().push_back(path);
    const SpriteMeshGenerator::Path copy = generator.GetPath(0);
    ASSERT_EQ(4u, copy.m_Points.size());
    // The dropped points are missing from the copy alone; the stored path keeps its six.
    EXPECT_EQ(6u, generator.GetPaths()[0].m_Points.size());
    Rectf bounds;
    ASSERT_TRUE(generator.FindBounds(bounds));
    EXPECT_TRUE(Rectf(0, 0, 4, 4) == bounds);
}

// Uses the log capture as fixture so that the test can look for the error in s_Callbacks.
class SpriteMeshBudget : public LogCapture
{
};

// One comb-shaped outline: a base line and teeth of two corners each.
SpriteMeshGenerator::Path Comb(int teeth)
{
    SpriteMeshGenerator::Path comb;
    for (int i = 0; i < teeth; ++i)
    {
        // Two corners per tooth and three closing ones give 2 * teeth + 3 points, at distinct
        // positions, so merging equal vertices cannot lower the count.
        comb.m_Points.push_back(Vertex::At(float(i) * 2, 0));
        comb.m_Points.push_back(Vertex::At(float(i) * 2 + 1, float(1 + i % 2)));
    }
    comb.m_Points.push_back(Vertex::At(float(teeth) * 2, 0));
    comb.m_Points.push_back(Vertex::At(float(teeth) * 2, -1));
    comb.m_Points.push_back(Vertex::At(0, -1));
    return comb;
}

TEST_F(SpriteMeshBudget, MeshesBeyondSixteenBitIndicesAreRefused)
{
    SpriteMeshGenerator generator;
    generator.GetPaths().push_back(Comb(32767));   // 65,537 corners
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    EXPECT_FALSE(generator.Decompose(&vertices, &indices, false));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    ASSERT_FALSE(s_Callbacks.empty());
    EXPECT_EQ(LogType_Error, s_Callbacks.back().type);

    // Reuses the generator and the emptied outputs after the refusal. This outline has 2 * 32766 +
    // 3 = 65,535 corners, exactly kMaxMeshVertices.
    generator.GetPaths()[0] = Comb(32766);          // 65,535 corners fit
    EXPECT_TRUE(generator.Decompose(&vertices, &indices, false));
    EXPECT_EQ(65535u, vertices.size());
}
}
