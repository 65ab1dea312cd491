#include "Runtime/Physics2D/PolygonValidation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<Vector2f> RegularPolygon(int sides)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < sides; ++i)
    {
        const float a = 6.2831853f * float(i) / float(sides);
        points.push_back(Vector2f(std::cos(a), std::sin(a)));
    }
    return points;
}

struct PolygonCase
{
    const char* name;
    std::vector<Vector2f> points;
    bool valid;
};
}

TEST(IsValidPolygon, AcceptsConvexSetsBoxTwoDCanBuild)
{
    const PolygonCase cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"pentagon", RegularPolygon(5), true},
        {"octagon", RegularPolygon(8), true},
        {"nine points", RegularPolygon(9), false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"collinear line", {{0, 0}, {1, 0}, {2, 0}}, false},
        // The second point lies within 0.0025 of the first and is welded away.
        {"welded to two", {{0, 0}, {0.001f, 0}, {1, 0}}, false},
        // A zero-width box (size (0.0001, 5) corners): area 0.0005 passes, (0, 5) has none.
        {"box of width 0.0001", {{-0.00005f, -2.5f}, {0.00005f, -2.5f}, {0.00005f, 2.5f}, {-0.00005f, 2.5f}}, false},
        {"box of width 0.01", {{-0.005f, -2.5f}, {0.005f, -2.5f}, {0.005f, 2.5f}, {-0.005f, 2.5f}}, true},
        // A concave set is accepted: its hull is what Box2D builds.
        {"concave dart", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, true},
    };
    for (const PolygonCase& c : cases)
        EXPECT_EQ(c.valid, IsValidPolygon(c.points.data(), int(c.points.size()))) << c.name;
}

TEST(IsValidPolygon, RefusesNull)
{
    EXPECT_FALSE(IsValidPolygon(nullptr, 4));
}
