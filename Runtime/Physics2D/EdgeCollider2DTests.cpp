// Edge colliders: one two-sided segment fixture per kept segment, welded points, the refused
// point sets, and stored point counts that cannot fit in the data.

#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <box2d/b2_edge_shape.h>

#include <gtest/gtest.h>

#include <cstring>

class EdgeCollider2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        Physics2DTest::SetUpTestSuite();
        EdgeCollider2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

TEST_F(EdgeCollider2DTest, PointSetsBecomeSegments)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        float scale;
        int shapes;
        int errorState;
    } cases[] = {
        {"three points", {{-1, 0}, {0, 1}, {1, 0}}, 1.0f, 2, 0},
        // The second point coincides with the first: a chain of two points.
        {"a repeated point", {{-1, 0}, {-1, 0}, {1, 0}}, 1.0f, 1, 0},
        // 0.5 apart, scaled by 0.01: 0.005 apart, within the weld distance (0.00005025 squared).
        {"all within 0.007 once scaled", {{0, 0}, {0.5f, 0}, {0, 0.5f}}, 0.01f, 0, 1},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& object = NewGameObject(c.name);
        object.QueryComponent<Transform>()->SetLocalScale(Vector3f(c.scale, c.scale, 1.0f));
        EdgeCollider2D& edge = Add<EdgeCollider2D>(object);
        ASSERT_TRUE(edge.SetPoints(c.points.data(), c.points.size())) << c.name;
        EXPECT_EQ(c.shapes, edge.GetShapeCount()) << c.name;
        EXPECT_EQ(c.errorState, edge.GetErrorState()) << c.name;
        EXPECT_EQ(int(c.points.size()) - 1, edge.GetEdgeCount()) << c.name;
    }
}

TEST_F(EdgeCollider2DTest, SegmentsAreTwoSidedWithTheSkinRadius)
{
    Tolva::GameObject& object = NewGameObject("Edge", Vector3f(0.0f, 2.0f, 0.0f));
    EdgeCollider2D& edge = Add<EdgeCollider2D>(object);
    ASSERT_EQ(1, edge.GetShapeCount());
    const b2EdgeShape& shape = *static_cast<const b2EdgeShape*>(edge.GetBody()->GetFixtureList()->GetShape());
    EXPECT_FALSE(shape.m_oneSided);
    EXPECT_FLOAT_EQ(Box2DAdapter::kDefaultPolygonRadius, shape.m_radius);
    EXPECT_FLOAT_EQ(-0.5f, shape.m_vertex1.x);
    EXPECT_FLOAT_EQ(2.0f, shape.m_vertex1.y);
    EXPECT_FLOAT_EQ(0.5f, shape.m_vertex2.x);
}

TEST_F(EdgeCollider2DTest, FewerThanTwoPointsAreRefused)
{
    Tolva::GameObject& object = NewGameObject("Edge");
    EdgeCollider2D& edge = Add<EdgeCollider2D>(object);
    const Vector2f one(3.0f, 3.0f);
    EXPECT_FALSE(edge.SetPoints(&one, 1));
    EXPECT_FALSE(edge.SetPoints(nullptr, 4));
    EXPECT_EQ(2, edge.GetPointCount());
    EXPECT_EQ(1, edge.GetShapeCount());
}

// The stored layout ends with the point count and the x, y pairs. A count that cannot fit in
// the bytes left leaves no points, and the collider then builds nothing, with error state 1.
TEST_F(EdgeCollider2DTest, StoredPointCountsAreCheckedAgainstTheBytesLeft)
{
    Tolva::GameObject& object = NewGameObject("Edge");
    EdgeCollider2D& edge = Add<EdgeCollider2D>(object);
    const Vector2f points[3] = {{0, 0}, {1, 0}, {2, 1}};
    ASSERT_TRUE(edge.SetPoints(points, 3));
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(edge, bytes, kNoTransferInstructionFlags);
    const size_t countAt = bytes.size() - 4 - 3 * 8;
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + countAt, 4);
    ASSERT_EQ(3, stored);

    struct Case
    {
        const char* name;
        int32_t count;
        int points;
    } cases[] = {{"the stored count", 3, 3}, {"more points than bytes left", 25, 0}, {"huge", 0x7FFFFFFF, 0}, {"negative", -1, 0}};
    for (const Case& c : cases)
    {
        std::memcpy(bytes.data() + countAt, &c.count, 4);
        ReadObjectFromBytes(edge, bytes, kNoTransferInstructionFlags);
        EXPECT_EQ(c.points, edge.GetPointCount()) << c.name;
        edge.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.points == 0 ? 0 : 2, edge.GetShapeCount()) << c.name;
        EXPECT_EQ(c.points == 0 ? 1 : 0, edge.GetErrorState()) << c.name;
    }
}
