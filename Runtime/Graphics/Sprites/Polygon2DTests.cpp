/*
 * Checks the polygon container and the segment distance with small shapes whose results can be
 * worked out by hand. Many of the tests start from the default square, change the paths and
 * compare counts, points or memory labels. Log output is checked through a capturing fixture, and
 * serialization through a recording transfer that flattens the visited fields into names and
 * floats.
 */
#include "Runtime/Graphics/Sprites/Polygon2D.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
Polygon2D::TPath MakePath(std::initializer_list<Vector2f> points)
{
    Polygon2D::TPath path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

void ExpectPath(const Polygon2D::TPath& expected, const Polygon2D::TPath& actual)
{
    // A failed ASSERT leaves only this helper, not the calling test; it is here so that the loop
    // never indexes past the shorter path.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(expected[i] == actual[i]) << "point " << i << ": " << actual[i].x << ", " << actual[i].y;
}

TEST(Polygon2D, NewPolygonIsTheDefaultSquare)
{
    Polygon2D polygon;
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(4, polygon.GetTotalPointCount());
    EXPECT_FALSE(polygon.IsEmpty());
    ExpectPath(MakePath({ {-1, -1}, {-1, 1}, {1, 1}, {1, -1} }), polygon.GetPath(0));
}

TEST(Polygon2D, ClearedPolygonHasNothingAndSettingPathZeroAddsOne)
{
    Polygon2D polygon;
    polygon.Clear();
    EXPECT_EQ(0, polygon.GetPathCount());
    EXPECT_EQ(nullptr, polygon.GetPoints());
    EXPECT_EQ(0, polygon.GetPointCount());
    EXPECT_TRUE(polygon.IsEmpty());

    // Index 0 is the one index that may be set while there are no paths, so the polygon goes from
    // zero paths to one.
    polygon.SetPath(0, MakePath({ {0, 0}, {1, 0}, {0, 1} }));
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(3, polygon.GetPointCount());
    EXPECT_FALSE(polygon.IsEmpty());
}

TEST(Polygon2D, PathCountGrowsWithEmptyPathsAndShrinksFromTheEnd)
{
    Polygon2D polygon;
    polygon.SetPathCount(2);
    polygon.SetPath(1, MakePath({ {5, 5}, {6, 5}, {6, 6}, {5, 6} }));
    // Four points of the default square in path 0 plus the four just set in path 1.
    EXPECT_EQ(8, polygon.GetTotalPointCount());
    // Path 1 was created by the resize and assigned from a path built without a label, so it
    // reports the default array label, unlike the path SetPoints adds to a path-less polygon.
    EXPECT_EQ(kMemDynamicArray.identifier, polygon.GetPath(1).get_label().identifier);

    polygon.SetPathCount(3);
    EXPECT_EQ(0u, polygon.GetPath(2).size());
    polygon.SetPathCount(1);
    ASSERT_EQ(1, polygon.GetPathCount());
    ExpectPath(MakePath({ {-1, -1}, {-1, 1}, {1, 1}, {1, -1} }), polygon.GetPath(0));
}

TEST(Polygon2D, SetPointsLeavesOnePathOfExactlyThosePoints)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    const Vector2f two[2] = { Vector2f(0, 0), Vector2f(1, 1) };
    polygon.SetPoints(two, 2);
    EXPECT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(2, polygon.GetPointCount());
    // Exact capacity is part of the contract: it holds because the points go into a fresh block
    // reserved for just two, whatever the path held before.
    EXPECT_EQ(2u, polygon.GetPath(0).capacity());
    EXPECT_TRUE(polygon.IsEmpty());   // an incomplete first path

    Polygon2D pathless;
    pathless.Clear();
    pathless.SetPoints(two, 2);
    ASSERT_EQ(1, pathless.GetPathCount());
    // The cleared polygon had no path whose label could be kept, so the new one gets the physics
    // label.
    EXPECT_EQ(kMemPhysics.identifier, pathless.GetPath(0).get_label().identifier);
}

TEST(Polygon2D, OnlyTheFirstPathDecidesEmptiness)
{
    Polygon2D polygon;
    polygon.SetPathCount(2);
    polygon.SetPath(0, MakePath({ {0, 0}, {1, 0} }));
    // The complete triangle in path 1 does not help, because path 0 has only two points.
    polygon.SetPath(1, MakePath({ {0, 0}, {1, 0}, {1, 1} }));
    EXPECT_TRUE(polygon.IsEmpty());
}

// Fixture that gives the log test access to the captured messages in s_Callbacks.
class Polygon2DLog : public LogCapture
{
};

TEST_F(Polygon2DLog, SettingAPathOutOfRangeLogsAndChangesNothing)
{
    // The new polygon has one path, so -1 and 1 are the nearest invalid indices on either side of
    // 0.
    for (int index : { -1, 1 })
    {
        // Messages from the previous index would otherwise still be in the list and break the
        // count of one.
        s_Callbacks.clear();
        Polygon2D polygon;
        polygon.SetPath(index, MakePath({ {9, 9}, {8, 8}, {7, 7} }));
        ASSERT_EQ(1u, s_Callbacks.size()) << index;
        EXPECT_EQ("Failed setting path. Index is out of bounds.", std::string(s_Callbacks[0].message.c_str()));
        EXPECT_EQ(LogType_Error, s_Callbacks[0].type);
        ASSERT_EQ(1, polygon.GetPathCount());
        ExpectPath(MakePath({ {-1, -1}, {-1, 1}, {1, 1}, {1, -1} }), polygon.GetPath(0));
    }
}

TEST(Polygon2D, CopyFromCopiesPathsOrLeavesNone)
{
    Polygon2D source;
    source.SetPathCount(2);
    source.SetPath(1, MakePath({ {1, 2}, {3, 4}, {5, 6} }));

    Polygon2D copy;
    copy.CopyFrom(source);
    ASSERT_EQ(2, copy.GetPathCount());
    for (int i = 0; i < 2; ++i)
        ExpectPath(source.GetPath(i), copy.GetPath(i));

    // Copying onto itself must leave both paths in place.
    copy.CopyFrom(copy);
    EXPECT_EQ(2, copy.GetPathCount());

    Polygon2D cleared;
    cleared.Clear();
    // A source without paths removes the two paths that the copy already holds.
    copy.CopyFrom(cleared);
    EXPECT_EQ(0, copy.GetPathCount());
}

TEST(Polygon2D, CircleStartsOnPositiveYAndRunsClockwise)
{
    Polygon2D polygon;
    polygon.GenerateCircle(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1, polygon.GetPathCount());
    const Vector2f expected[4] = { Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0) };
    ASSERT_EQ(4, polygon.GetPointCount());
    for (int i = 0; i < 4; ++i)
    {
        // The angles are rounded floats, so a sine or cosine that should be 0 comes out as a tiny
        // number; hence a tolerance instead of equality.
        EXPECT_NEAR(expected[i].x, polygon.GetPoints()[i].x, 1e-6f);
        EXPECT_NEAR(expected[i].y, polygon.GetPoints()[i].y, 1e-6f);
    }
}

TEST(Polygon2D, CircleIsScaledAndOffset)
{
    Polygon2D polygon;
    polygon.GenerateCircle(5, Vector2f(2, 3), Vector2f(10, 20));
    ASSERT_EQ(5, polygon.GetPointCount());
    for (int i = 0; i < 5; ++i)
    {
        const Vector2f p = polygon.GetPoints()[i];
        // Undoing the offset and scale maps the ellipse back to the unit circle, where the squared
        // coordinates must add up to 1.
        const float ux = (p.x - 10) / 2, uy = (p.y - 20) / 3;
        EXPECT_NEAR(1.0f, ux * ux + uy * uy, 1e-5f) << i;
    }
    // The first angle is 0, so the point is (0 * 2 + 10, 1 * 3 + 20) = (10, 23).
    EXPECT_NEAR(10.0f, polygon.GetPoints()[0].x, 1e-6f);
    EXPECT_NEAR(23.0f, polygon.GetPoints()[0].y, 1e-6f);
}

// One row of the distance table: the query point, the segment's two ends and the expected
// distance.
struct SegmentCase
{
    Vector2f point, start, end;
    float distance;
};

TEST(DistancePointSegment2D, MeasuresToTheClosestPointOfTheSegment)
{
    // The expected values come from 3-4-5 triangles: (13, 4) projects to 13 along the segment, is
    // clamped to 10, and lies (3, 4) away from the end point, so 5.
    const SegmentCase cases[] = {
        { {5, 3}, {0, 0}, {10, 0}, 3 },                  // above the middle
        { {13, 4}, {0, 0}, {10, 0}, 5 },                 // beyond the end: distance to the end point
        { {-3, -4}, {0, 0}, {10, 0}, 5 },                // before the start
        { {3, 4}, {0, 0}, {0, 0}, 5 },                   // a degenerate segment is its point
        { {1, 1}, {0, 0}, {2, 2}, 0 },                   // on the segment
    };
    for (const SegmentCase& c : cases)
        EXPECT_NEAR(c.distance, DistancePointSegment2D(c.point, c.start, c.end), 1e-5f) << c.point.x << ", " << c.point.y;
}

// Records the fields a Transfer visits and their values, reading vectors of paths of points.
class RecordingTransfer
{
public:
    std::vector<std::string> fields;
    std::vector<float> values;

    // The leaf of the recursion: only this overload adds to values, so their order is the order in
    // which floats are visited.
    void Transfer(float& value, const char* name)
    {
        fields.push_back(m_Prefix + name);
        values.push_back(value);
    }
    // Handles types that have their own Transfer, such as the polygon and its points. The prefix
    // grows by the field name during the nested call and is restored afterwards, so "m_Paths"
    // inside "m_Points" is recorded as "m_Points.m_Paths".
    template<class T>
    void Transfer(T& value, const char* name)
    {
        fields.push_back(m_Prefix + name + ":" + T::GetTypeString());
        const std::string saved = m_Prefix;
        m_Prefix += std::string(name) + ".";
        value.Transfer(*this);
        m_Prefix = saved;
    }
    // Being a non-template exact match, this overload is chosen over the template for the path
    // list, which has no Transfer of its own. It leaves the prefix alone, so points are recorded
    // under "data" directly after the enclosing prefix.
    void Transfer(Polygon2D::TPaths& paths, const char* name)
    {
        fields.push_back(m_Prefix + name + ":vector");
        for (Polygon2D::TPath& path : paths)
        {
            fields.push_back(m_Prefix + name + ".data:vector");
            for (Vector2f& point : path)
                Transfer(point, "data");
        }
    }

private:
    std::string m_Prefix;
};

TEST(Polygon2D, TransfersItsPathsAsTheOneFieldMPaths)
{
    Polygon2D polygon;
    polygon.SetPathCount(2);
    polygon.SetPath(1, MakePath({ {7, 8}, {9, 10}, {11, 12} }));
    RecordingTransfer transfer;
    transfer.Transfer(polygon, "m_Points");
    // Guards the two element reads that follow; later entries are not checked by name.
    ASSERT_GE(transfer.fields.size(), 2u);
    EXPECT_EQ("m_Points:Polygon2D", transfer.fields[0]);
    EXPECT_EQ("m_Points.m_Paths:vector", transfer.fields[1]);
    // The first eight numbers are the default square in path 0, the last six the triangle set in
    // path 1, each point as x then y.
    const std::vector<float> expected = { -1, -1, -1, 1, 1, 1, 1, -1, 7, 8, 9, 10, 11, 12 };
    EXPECT_EQ(expected, transfer.values);
}
}
