/*
 * Reduces boxes and capsules to their horizontal footprints within a band of heights and measures
 * how deep a circle reaches into them. A box passes from its corners through BoxSlicePoints into
 * ConvexHull2D, whose hull becomes 3D points, outward segments or the input of DistanceToHull. A
 * capsule needs no hull: CapsuleSlice turns it into a circle or a thick segment, and
 * CapsuleOverlap measures the distance to that. The outward normals and the inside test both
 * depend on the hull's winding, with the interior on the right of its edges.
 */
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indices into the corners as BoxCorners numbers them: the two rings of four, then the edges
// joining k and k + 4. The ends of an edge differ in one bit, as 1 and 3 do.
const int kBoxEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Lengths up to this are not divided by; such an edge counts as a point or gets no normal.
const float kMinEdgeLength = 0.00001f;
const float kVerticalAxis = 0.99f;           // u.y above it: a capsule's end seen from the band is a circle

// The hull's test of its last point b before p: 0 or less drops b (the chain would not turn
// right at b).
float Turn(const Vector2f& a, const Vector2f& b, const Vector2f& p)
{
    // With a (0, 0) and b (0, 1), p (1, 1) gives 1 and keeps b, while p (0, 2) lies on the same
    // line, gives 0 and drops it.
    return (b.y - a.y) * (p.x - a.x) - (p.y - a.y) * (b.x - a.x);
}

float DistanceToSegment(const Vector2f& point, const Vector2f& start, const Vector2f& end)
{
    const Vector2f d = end - start;
    const float length = Magnitude(d);
    Vector2f nearest = start;
    // An upright capsule gives a segment with both ends equal; the distance is then the one to
    // start.
    if (length > kMinEdgeLength)
    {
        const Vector2f direction = d * (1.0f / length);
        nearest = start + direction * std::clamp(Dot(point - start, direction), 0.0f, length);
    }
    return Magnitude(point - nearest);
}

Vector2f XZ(const Vector3f& v)
{
    return Vector2f(v.x, v.z);
}

// The point of the axis segment from lower to upper at parameter t, clamped to 0..1; the lower end
// when the segment does not rise.
Vector2f AlongAxis(const Vector3f& lower, const Vector3f& upper, float rise)
{
    const float height = upper.y - lower.y;
    // A rise of 0.7 from y -0.8 on an axis ending at 0.8 gives t 0.4375; between x -0.6 and 0.6
    // that is x -0.075.
    const float t = height > 0.0f ? std::clamp(rise / height, 0.0f, 1.0f) : 0.0f;
    return XZ(upper * t + lower * (1.0f - t));
}
}

void BoxCorners(Vector3f corners[8], const Vector3f& centre, const Vector3f& extents, const Vector3f axes[3])
{
    for (int k = 0; k < 8; ++k)
    {
        // Corner 6 has bits 1 and 2 set: the negative side of axis 0 and the positive sides of
        // axes 2 and 1.
        const float sx = (k & 1) != 0 ? 1.0f : -1.0f;
        const float sz = (k & 2) != 0 ? 1.0f : -1.0f;
        const float sy = (k & 4) != 0 ? 1.0f : -1.0f;
        corners[k] = centre + axes[0] * (sx * extents.x) + axes[1] * (sy * extents.y) + axes[2] * (sz * extents.z);
    }
}

int ConvexHull2D(Vector2f* points, int count, Vector2f* hull)
{
    if (count <= 0)
        return 0;
    const int capacity = count + 1;
    // Both passes rely on this order: the first walks the points with x rising, the second walks
    // back, and each drops points that do not make a right turn.
    std::sort(points, points + count, [](const Vector2f& a, const Vector2f& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int size = 0;
    for (int i = 0; i < count; ++i)
    {
        while (size >= 2 && Turn(hull[size - 2], hull[size - 1], points[i]) <= 0.0f)
            --size;
        if (size < capacity)
            hull[size++] = points[i];
    }
    // Keeps the second pass from dropping the point where the first one ended: for the unit square
    // the first pass leaves 3 points, so dropping starts at 4.
    const int upperStart = size + 1;
    for (int i = count - 2; i >= 0; --i)
    {
        while (size >= upperStart && Turn(hull[size - 2], hull[size - 1], points[i]) <= 0.0f)
            --size;
        if (size < capacity)
            hull[size++] = points[i];
    }
    return size - 1;                            // the last point repeats the first
}

void CapsuleRadiusAndHalfHeight(const Vector3f& extents, float& radius, float& halfHeight)
{
    // Extents (0.3, 1.0, 0.4) give radius 0.4 and half height 0.6. With (0.4, 0.3, 0.2) the half
    // height is 0 and the capsule is a sphere, taller than its y extent.
    radius = extents.z > extents.x ? extents.z : extents.x;
    halfHeight = extents.y - radius > 0.0f ? extents.y - radius : 0.0f;
}

Vector3f CapsuleExtents(const Vector3f& extents, const Vector3f&, const Vector3f& axis1, const Vector3f&)
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    CapsuleRadiusAndHalfHeight(extents, radius, halfHeight);
    // The axis reaches |axis1| * halfHeight from the centre and the rounding adds the radius in
    // every direction: axis (0.6, 0.8, 0) with half height 1 and radius 0.5 gives (1.1, 1.3, 0.5).
    return Abs(axis1) * halfHeight + Vector3f(radius, radius, radius);
}

Vector3f RotatedExtents(const Vector3f& extents, const Vector3f& axis0, const Vector3f& axis1, const Vector3f& axis2)
{
    // The farthest corner in a world direction is the one where all three axes add up, hence the
    // absolute values.
    return Abs(axis0) * extents.x + Abs(axis1) * extents.y + Abs(axis2) * extents.z;
}

int BoxSlicePoints(Vector2f* points, const Vector3f* corners, int cornerCount, float yMin, float yMax)
{
    if (cornerCount != 8)
        return 0;
    int count = 0;
    for (int k = 0; k < 8; ++k)
    {
        if (yMin < corners[k].y && corners[k].y < yMax)
            points[count++] = XZ(corners[k]);
    }
    for (const auto& edge : kBoxEdges)
    {
        const Vector3f* lower = &corners[edge[0]];
        const Vector3f* upper = &corners[edge[1]];
        // Only the pointers change places, so the caller's corners stay as they are and t below
        // always runs upwards.
        if (upper->y < lower->y)
            std::swap(lower, upper);
        for (float limit : {yMax, yMin})
        {
            // Being strict on both sides, this also keeps the height difference divided by below
            // above zero. An edge spanning the whole band adds two points.
            if (lower->y < limit && limit < upper->y)
            {
                const float t = (limit - lower->y) / (upper->y - lower->y);
                points[count++] = XZ(*upper * t + *lower * (1.0f - t));
            }
        }
    }
    return count;
}

int BoxSliceHull3D(Vector3f* out, const Vector3f* corners, int cornerCount, float yMin, float yMax)
{
    Vector2f points[kBoxSliceMaxPoints];
    Vector2f hull[kBoxSliceMaxPoints + 1];
    // BoxSlicePoints fills points while the arguments are evaluated, before the hull reads them. A
    // flat footprint of 2 points is passed on here, unlike in HullSegments.
    const int count = ConvexHull2D(points, BoxSlicePoints(points, corners, cornerCount, yMin, yMax), hull);
    for (int k = 0; k < count; ++k)
        out[k] = Vector3f(hull[k].x, yMin, hull[k].y);
    return count;
}

int HullSegments(float* segments, Vector2f* hullPoints, const Vector3f* corners, int cornerCount, float yMin, float yMax,
                 float radius)
{
    Vector2f points[kBoxSliceMaxPoints];
    Vector2f hull[kBoxSliceMaxPoints + 1];
    const int count = ConvexHull2D(points, BoxSlicePoints(points, corners, cornerCount, yMin, yMax), hull);
    if (count < 3)
        return 0;
    for (int k = 0; k < count; ++k)
    {
        const Vector2f& a = hull[k];
        const Vector2f& b = hull[(k + 1) % count];
        const Vector2f d = b - a;
        const float length = Magnitude(d);
        // The left of the edge is outside: the edge (0, 0) to (0, 1) gets the normal (-1, 0). Each
        // edge moves on its own, so neighbouring segments do not meet at the corners.
        const Vector2f normal = length > kMinEdgeLength ? Vector2f(-d.y, d.x) * (1.0f / length) : Vector2f(0.0f, 0.0f);
        const Vector2f start = a + normal * radius;
        const Vector2f end = b + normal * radius;
        float* segment = segments + 4 * k;
        segment[0] = start.x;
        segment[1] = start.y;
        segment[2] = end.x;
        segment[3] = end.y;
        hullPoints[k] = a;
    }
    return count;
}

Vector2f PolygonCentroid2D(const Vector2f* points, int count)
{
    Vector2f sum(0.0f, 0.0f);
    for (int k = 0; k < count; ++k)
        sum += points[k];
    // Divides by count, which must not be 0; DistanceToHull returns before calling it for an empty
    // hull.
    return sum * (1.0f / float(count));
}

bool DistanceToHull(float& depth, const Vector2f* hull, int count, const Vector2f& point, float radius)
{
    depth = 0.0f;
    if (count <= 0)
        return false;
    const Vector2f c = PolygonCentroid2D(hull, count);
    // Tells on which side of the line from the centroid through the point v lies. The edge wanted
    // has its start at 0 or below and its end at 0 or above; for the unit square and the point
    // (1.2, 0.5) it is the one from (1, 1) to (1, 0).
    auto side = [&](const Vector2f& v) { return (point.y - c.y) * (v.x - c.x) - (v.y - c.y) * (point.x - c.x); };
    int edge = -1;
    for (int i = 0; i < count && edge < 0; ++i)
    {
        if (side(hull[(i + count - 1) % count]) <= 0.0f && side(hull[i]) >= 0.0f)
            edge = i;
    }
    if (edge < 0)
        return false;
    const Vector2f& a = hull[(edge + count - 1) % count];
    const Vector2f& b = hull[edge];
    const Vector2f ab = b - a;
    const float lengthSqr = SqrMagnitude(ab);
    const float u = lengthSqr > 0.0f ? Dot(point - a, ab) / lengthSqr : 0.0f;
    const Vector2f nearest = lengthSqr <= 0.0f || u <= 0.0f ? a : (u >= 1.0f ? b : a + ab * u);
    const float d = Magnitude(point - nearest);
    // Negative means right of the edge, so inside. For (1.2, 0.5) it is 0.2, outside, and a radius
    // of 0.5 leaves a depth of 0.3.
    if ((point.y - a.y) * ab.x - ab.y * (point.x - a.x) < 0.0f)
    {
        depth = d + radius;
        return true;
    }
    // A circle exactly its radius away does not count as reaching in, unlike in CapsuleOverlap.
    if (radius * radius <= d * d)
        return false;
    depth = radius - d;
    return true;
}

bool BoxOverlap(float& depth, const Vector3f* corners, int cornerCount, const Vector3f& point, float radius, float yMin, float yMax)
{
    depth = 0.0f;
    Vector2f points[kBoxSliceMaxPoints];
    Vector2f hull[kBoxSliceMaxPoints + 1];
    const int count = ConvexHull2D(points, BoxSlicePoints(points, corners, cornerCount, yMin, yMax), hull);
    return count >= 3 && DistanceToHull(depth, hull, count, XZ(point), radius);
}

int CapsuleSlice(Vector2f segment[2], float& sliceRadius, const Vector3f& centre, const Vector3f& extents, const Vector3f& axis,
                 float yMin, float yMax)
{
    float r = 0.0f;
    float h = 0.0f;
    CapsuleRadiusAndHalfHeight(extents, r, h);
    // Turned to point upwards, so that lower and upper are what they say and endLean stays between
    // 0 and r.
    const Vector3f u = axis.y < 0.0f ? -axis : axis;
    const Vector3f lower = centre - u * h;
    const Vector3f upper = centre + u * h;
    const float endLean = (1.0f - u.y) * r;     // how far the rounded end reaches past the axis' end in height
    // Part of the axis lies in the band, so the footprint has the full radius. An upright axis
    // also answers 2 here, with both ends at the same point.
    if (lower.y <= yMax && yMin <= upper.y)
    {
        sliceRadius = r;
        segment[0] = lower.y < yMin ? AlongAxis(lower, upper, (yMin - lower.y) - endLean) : XZ(lower);
        segment[1] = yMax < upper.y ? AlongAxis(lower, upper, endLean + (yMax - lower.y)) : XZ(upper);
        return 2;
    }
    if (upper.y < yMin)
    {
        const float d = yMin - upper.y;
        if (d > r)
            return 0;
        // The end's sphere cut at the band's limit: r 0.5 and a distance of 0.3 give 0.4. At
        // exactly r the radius is 0 and the slice still counts.
        sliceRadius = std::sqrt(r * r - d * d);
        segment[0] = XZ(upper);
        if (u.y > kVerticalAxis)
            return 1;
        segment[1] = yMin - lower.y < r ? XZ(lower) : AlongAxis(lower, upper, (yMin - lower.y) - endLean);
        return 2;
    }
    // Reached only when the whole axis is above the band, the two tests before having taken the
    // other cases.
    const float d = lower.y - yMax;
    if (d > r)
        return 0;
    sliceRadius = std::sqrt(r * r - d * d);
    segment[0] = XZ(lower);
    if (u.y > kVerticalAxis)
        return 1;
    segment[1] = upper.y - yMax < r ? XZ(upper) : AlongAxis(lower, upper, endLean + d);
    return 2;
}

bool CapsuleOverlap(float& depth, const Vector3f& centre, const Vector3f& extents, const Vector3f& axis, const Vector3f& point,
                    float radius, float yMin, float yMax)
{
    depth = 0.0f;
    Vector2f segment[2];
    float sliceRadius = 0.0f;
    const int kind = CapsuleSlice(segment, sliceRadius, centre, extents, axis, yMin, yMax);
    if (kind == 0)
        return false;
    const Vector2f p = XZ(point);
    // For a circle segment[1] is never written by CapsuleSlice, so only segment[0] may be read.
    const float distance = kind == 1 ? Magnitude(p - segment[0]) : DistanceToSegment(p, segment[0], segment[1]);
    const float gap = distance - sliceRadius - radius;
    // A gap of 0 is a touch and counts as overlap with depth 0.
    if (gap > 0.0f)
        return false;
    depth = -gap;
    return true;
}
