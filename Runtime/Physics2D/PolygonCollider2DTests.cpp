// Polygon colliders: paths decomposed into convex pieces of at most 8 vertices, holes by the odd
// winding rule, the paths left out, and the error states.

#include "Runtime/Physics2D/PathDecomposition.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
Polygon2D::TPath Path(std::initializer_list<Vector2f> points)
{
    Polygon2D::TPath path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

// Counter-clockwise from the lower left corner; half is half the side, so 1 gives a square of area
// 4.
Polygon2D::TPath Square(float half)
{
    return Path({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
}

// The shoelace sum, positive for the counter-clockwise order Box2D keeps its polygons in. Each
// edge of Square(1) adds 1, which makes 4.
float PolygonArea(const b2PolygonShape& shape)
{
    float area = 0.0f;
    for (int i = 0; i < shape.m_count; ++i)
    {
        const b2Vec2& a = shape.m_vertices[i];
        const b2Vec2& b = shape.m_vertices[(i + 1) % shape.m_count];
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return area;
}

// Overlapping pieces are counted twice, so they would lift the total above the expected area.
float TotalArea(const DecomposedPaths& pieces)
{
    float area = 0.0f;
    for (const b2PolygonShape& shape : pieces.shapes)
        area += PolygonArea(shape);
    return area;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// The count is raised before each SetPath, so the index already lies inside the polygon when its
// path arrives.
Polygon2D Paths(std::initializer_list<Polygon2D::TPath> paths)
{
    Polygon2D polygon;
    polygon.Clear();
    int index = 0;
    for (const Polygon2D::TPath& path : paths)
    {
        polygon.SetPathCount(index + 1);
        polygon.SetPath(index++, path);
    }
    return polygon;
}
}

// Areas worked by hand: the L of a 2 x 2 square less its 1 x 1 corner is 3; the frame of a 4 x 4
// square around a 2 x 2 hole is 12.
TEST(DecomposePaths, CutsPathsIntoConvexPiecesOfAtMostEight)
{
    const Polygon2D::TPath lShape = Path({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    Polygon2D::TPath circle;
    for (int i = 0; i < 1000; ++i)
        circle.push_back(Vector2f(std::cos(6.2831853f * i / 1000.0f) * 5.0f, std::sin(6.2831853f * i / 1000.0f) * 5.0f));
    struct Case
    {
        const char* name;
        Polygon2D polygon;
        // The upper bounds are the triangle counts before any merging: 6 - 2 = 4 for the L, 8 for
        // the frame with its 8 corners and one hole, 1000 - 2 = 998 for the circle. For its lower
        // bound, a piece of 8 vertices shares at least one edge with a neighbour and so covers at
        // most 7 of the 1000 outer edges, and 1000 / 7 rounds up to 143.
        int minPieces;
        int maxPieces;
        float area;
    } cases[] = {
        {"square", Paths({Square(1.0f)}), 1, 1, 4.0f},
        {"L of six points", Paths({lShape}), 2, 4, 3.0f},
        {"square with a hole", Paths({Square(2.0f), Square(1.0f)}), 4, 8, 12.0f},
        // 1000 points on a circle of radius 5: area 25 pi (less the chords, under 0.01).
        {"1000 points on a circle", Paths({circle}), 143, 998, 78.5398f},
    };
    for (const Case& c : cases)
    {
        const DecomposedPaths pieces = DecomposePaths(c.polygon, Vector2f(0, 0), Identity(), 0.01f);
        EXPECT_GE(int(pieces.shapes.size()), c.minPieces) << c.name;
        EXPECT_LE(int(pieces.shapes.size()), c.maxPieces) << c.name;
        EXPECT_NEAR(c.area, TotalArea(pieces), 0.01f) << c.name;
        EXPECT_FALSE(pieces.droppedPieces) << c.name;
        for (const b2PolygonShape& shape : pieces.shapes)
        {
            EXPECT_LE(shape.m_count, 8) << c.name;
            // The radius given to DecomposePaths has to come back on every piece, in place of
            // Box2D's own default.
            EXPECT_FLOAT_EQ(0.01f, shape.m_radius) << c.name;
        }
    }
}

// No piece of the frame covers the hole's centre.
TEST(DecomposePaths, InnerPathIsAHole)
{
    // Both squares wind the same way, so the centre is circled twice. The odd rule leaves it
    // empty, where a nonzero rule would fill it.
    const DecomposedPaths pieces = DecomposePaths(Paths({Square(2.0f), Square(1.0f)}), Vector2f(0, 0), Identity(), 0.01f);
    b2Transform identity;
    identity.SetIdentity();
    for (const b2PolygonShape& shape : pieces.shapes)
        EXPECT_FALSE(shape.TestPoint(identity, b2Vec2(0.0f, 0.0f)));
    // Without this, an empty result would pass, as the loop above would check nothing.
    EXPECT_TRUE(pieces.shapes.size() > 0);
}

TEST(DecomposePaths, LeavesOutBadPaths)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Polygon2D polygon;
        // A bad path is expected to go as a whole, without taking its neighbours along: the
        // infinite point costs its own triangle, and the square beside it still gives its one
        // piece.
        size_t pieces;
    } cases[] = {
        {"an infinite point", Paths({Path({{0, 0}, {inf, 0}, {1, 1}})}), 0},
        {"a point 2000000 away", Paths({Path({{0, 0}, {2000000, 0}, {1, 1}})}), 0},
        {"a bad path beside a good one", Paths({Path({{0, 0}, {inf, 0}, {1, 1}}), Square(1.0f)}), 1},
        {"two points", Paths({Path({{0, 0}, {1, 0}})}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, DecomposePaths(c.polygon, Vector2f(0, 0), Identity(), 0.01f).shapes.size()) << c.name;
}

TEST(MergeConvexPieces, MergesOnlyWhileConvex)
{
    // A square of two triangles becomes one piece; with a notch vertex the pieces stay apart.
    const std::vector<Vector2f> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each three indices form a triangle. The two here share the diagonal from 0 to 2, and joining
    // them gives 4 vertices, within the limit of 8 but not the limit of 3 below.
    EXPECT_EQ(1u, MergeConvexPieces(square, {0, 1, 2, 0, 2, 3}, 8).size());
    EXPECT_EQ(2u, MergeConvexPieces(square, {0, 1, 2, 0, 2, 3}, 3).size()) << "a limit of 3 keeps triangles";
    // The last point lies inside the triangle of the other three. The triangles share the edge
    // from 1 to 3, and joining them would leave an inward corner at point 3.
    const std::vector<Vector2f> dart = {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}};
    EXPECT_EQ(2u, MergeConvexPieces(dart, {0, 1, 3, 3, 1, 2}, 8).size());
}

class PolygonCollider2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        Physics2DTest::SetUpTestSuite();
        // The class is registered before InitializeAllClasses, so that it is among the classes
        // initialised.
        PolygonCollider2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

TEST_F(PolygonCollider2DTest, ErrorStatesFollowThePaths)
{
    Tolva::GameObject& object = NewGameObject("Polygon", Vector3f(1.0f, 0.0f, 0.0f));
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(object);
    EXPECT_EQ(0, polygon.GetShapeCount()) << "no paths after a reset";
    // State 1 comes from the empty-polygon check in CreateShapes.
    EXPECT_EQ(1, polygon.GetErrorState());

    polygon.SetPath(0, Path({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    // The L has an inward corner, so no single convex piece can cover it.
    EXPECT_GE(polygon.GetShapeCount(), 2);
    // A rebuild that succeeds also clears the error left by the empty polygon.
    EXPECT_EQ(0, polygon.GetErrorState());
    // This walks all fixtures of the body, so it holds only while no other collider shares that
    // body.
    for (const b2Fixture* f = polygon.GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext())
        EXPECT_EQ(&polygon, Box2DAdapter::GetCollider(*f));

    // A first path of two points fails even with a good second path.
    polygon.SetPath(0, Path({{0, 0}, {1, 0}}));
    // The fixtures of the L are gone as well: a rebuild that fails keeps none of the earlier
    // shapes.
    EXPECT_EQ(0, polygon.GetShapeCount());
    EXPECT_EQ(1, polygon.GetErrorState());
}
