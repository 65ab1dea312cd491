#include "Runtime/Geometry/TriTriIntersect.h"

#include "Runtime/Math/MathTestUtility.h"

#include <gtest/gtest.h>

namespace
{
struct Triangle
{
    Vector3f a, b, c;
};

struct Result
{
    int hit;
    int coplanar = -1;
    Vector3f start{99, 99, 99};
    Vector3f end{99, 99, 99};
};

Result Intersect(const Triangle& v, const Triangle& u)
{
    Result r;
    r.hit = TriTriIntersectWithIsectLine(v.a, v.b, v.c, u.a, u.b, u.c, &r.coplanar, &r.start, &r.end);
    return r;
}

// The segment runs along the common line with its ends the overlap of the two intervals.
void ExpectSegment(const Result& r, const Vector3f& p, const Vector3f& q)
{
    const bool forward = SqrMagnitude(r.start - p) < SqrMagnitude(r.start - q);
    ExpectNear(forward ? p : q, r.start);
    ExpectNear(forward ? q : p, r.end);
}

TEST(TriTriIntersect, ChainLinksCrossAlongASegmentInsideBoth)
{
    // V in the plane z = 0, U in the plane y = 0; each passes through the other's hole.
    const Triangle v{Vector3f(-2, -1, 0), Vector3f(2, -1, 0), Vector3f(0, 3, 0)};
    const Triangle u{Vector3f(-0.5f, 0, -2), Vector3f(-0.5f, 0, 2), Vector3f(3, 0, 0)};
    const Result r = Intersect(v, u);
    EXPECT_EQ(1, r.hit);
    EXPECT_EQ(0, r.coplanar);
    // On y = z = 0: V spans x in [-1.5, 1.5], U spans [-0.5, 3]; the overlap is [-0.5, 1.5].
    ExpectSegment(r, Vector3f(-0.5f, 0, 0), Vector3f(1.5f, 0, 0));
    // Either order of the triangles gives the same segment.
    ExpectSegment(Intersect(u, v), Vector3f(-0.5f, 0, 0), Vector3f(1.5f, 0, 0));
}

TEST(TriTriIntersect, SegmentIsTheShorterIntervalWhenOneHoldsTheOther)
{
    const Triangle big{Vector3f(-10, -1, 0), Vector3f(10, -1, 0), Vector3f(0, 10, 0)};
    const Triangle small{Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(0, 0, 1)};
    const Result r = Intersect(big, small);
    EXPECT_EQ(1, r.hit);
    ExpectSegment(r, Vector3f(-0.5f, 0, 0), Vector3f(0.5f, 0, 0));
    ExpectSegment(Intersect(small, big), Vector3f(-0.5f, 0, 0), Vector3f(0.5f, 0, 0));
}

TEST(TriTriIntersect, SeparatedTrianglesDoNotIntersect)
{
    const Triangle v{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    struct Case
    {
        Triangle u;
        const char* what;
    };
    const Case cases[] = {
        {{Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(0, 1, 1)}, "parallel plane"},
        {{Vector3f(0, 0, 0.5f), Vector3f(1, 0, 2), Vector3f(0, 1, 3)}, "all above"},
        {{Vector3f(3, 0, -1), Vector3f(3, 0, 1), Vector3f(4, 0, 0)}, "crosses the plane beside it"},
    };
    for (const Case& c : cases)
    {
        const Result r = Intersect(v, c.u);
        EXPECT_EQ(0, r.hit) << c.what;
        EXPECT_EQ(Vector3f(99, 99, 99), r.start) << c.what;
    }
}

TEST(TriTriIntersect, CoplanarTrianglesReportOverlapWithoutASegment)
{
    const Triangle v{Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)};
    struct Case
    {
        Triangle u;
        int hit;
        const char* what;
    };
    const Case cases[] = {
        {{Vector3f(1, 1, 0), Vector3f(6, 1, 0), Vector3f(1, 6, 0)}, 1, "edges cross"},
        {{Vector3f(0.5f, 0.5f, 0), Vector3f(1.5f, 0.5f, 0), Vector3f(0.5f, 1.5f, 0)}, 1, "inside V"},
        {{Vector3f(-5, -5, 0), Vector3f(20, -5, 0), Vector3f(-5, 20, 0)}, 1, "V inside"},
        {{Vector3f(5, 5, 0), Vector3f(8, 5, 0), Vector3f(5, 8, 0)}, 0, "apart"},
    };
    for (const Case& c : cases)
    {
        const Result r = Intersect(v, c.u);
        EXPECT_EQ(c.hit, r.hit) << c.what;
        EXPECT_EQ(1, r.coplanar) << c.what;
        EXPECT_EQ(Vector3f(99, 99, 99), r.start) << c.what;
        EXPECT_EQ(Vector3f(99, 99, 99), r.end) << c.what;
    }
    // Coplanar in a plane whose normal is largest along x.
    const Triangle vx{Vector3f(0, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    const Triangle ux{Vector3f(0, 1, 1), Vector3f(0, 1.5f, 1), Vector3f(0, 1, 1.5f)};
    EXPECT_EQ(1, Intersect(vx, ux).hit);
}

TEST(TriTriIntersect, DistancesBelowTheEpsilonCountAsOnThePlane)
{
    const Triangle v{Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
    // U's lowest vertex sits 5e-7 above V's plane (V's normal has length 4), inside V.
    const Triangle touching{Vector3f(0, 0, 0.000000125f), Vector3f(0, 0.5f, 1), Vector3f(0.5f, 0, 1)};
    const Result r = Intersect(v, touching);
    EXPECT_EQ(1, r.hit);
    EXPECT_EQ(0, r.coplanar);
    ExpectNear(Vector3f(0, 0, 0), r.start, 1e-5f);
    ExpectNear(Vector3f(0, 0, 0), r.end, 1e-5f);

    const Triangle above{Vector3f(0, 0, 0.001f), Vector3f(0, 0.5f, 1), Vector3f(0.5f, 0, 1)};
    EXPECT_EQ(0, Intersect(v, above).hit);
}

TEST(TriTriIntersect, IntervalOfOneTriangleOnTheCommonLine)
{
    // Vertex 2 alone on its side: the interval runs between the crossings of its two edges.
    float i0 = 0, i1 = 0;
    Vector3f p0, p1;
    EXPECT_EQ(0, ComputeIntervalsIsectLine(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 2, 0), 0, 2, 1,
                                           -1, -1, 1, 1, -1, &i0, &i1, &p0, &p1));
    EXPECT_EQ(0.5f, i0);
    EXPECT_EQ(1.5f, i1);
    ExpectNear(Vector3f(0.5f, 1, 0), p0);
    ExpectNear(Vector3f(1.5f, 1, 0), p1);
    EXPECT_EQ(1, ComputeIntervalsIsectLine(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 2, 0), 0, 2, 1,
                                           0, 0, 0, 0, 0, &i0, &i1, &p0, &p1));
}
}
