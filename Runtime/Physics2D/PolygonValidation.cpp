/*
 * Tests whether three to eight points give a usable convex polygon: near duplicates are welded,
 * the rest is wrapped in its convex hull, and the hull is measured. Points inside the hull or
 * along its edges are dropped, not refused, so a concave or unordered list can pass.
 */
#include "Runtime/Physics2D/PolygonValidation.h"

namespace
{
const int   kMaxPolygonVertices = 8;
const float kWeldDistanceSquared = 6.25e-6f;        // (half the linear slop)^2
const float kEdgeLengthSquared = 1.4210855e-14f;    // float epsilon squared
const float kMinArea = 1.1920929e-7f;               // float epsilon

float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
float LengthSquared(const Vector2f& v)            { return v.x * v.x + v.y * v.y; }
}

bool IsValidPolygon(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kMaxPolygonVertices)
        return false;
    Vector2f kept[kMaxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
            unique = LengthSquared(points[i] - kept[j]) >= kWeldDistanceSquared;
        if (unique)
            kept[n++] = points[i];
    }
    if (n < 3)
        return false;

    // The rightmost point, the lowest on a tie, is certain to be a corner of the hull, so the wrap
    // can end on it.
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[kMaxPolygonVertices];
    int m = 0;
    int h = start;
    for (;;)
    {
        // Stops a wrap that rounding keeps from returning to start, before it writes past the hull
        // array.
        if (m == kMaxPolygonVertices)
            return false;
        hull[m++] = h;
        int c = 0;
        for (int p = 1; p < n; ++p)
        {
            if (c == h)
            {
                c = p;
                continue;
            }
            const Vector2f r = kept[c] - kept[h];
            const Vector2f v = kept[p] - kept[h];
            const float cross = Cross(r, v);
            // A negative cross product puts p to the right of the line to c, so the hull runs
            // counter-clockwise. On a tie the farther point wins, which skips points along an
            // edge.
            if (cross < 0.0f || (cross == 0.0f && LengthSquared(v) > LengthSquared(r)))
                c = p;
        }
        h = c;
        if (c == start)
            break;
    }
    if (m < 3)
        return false;
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % m]];
        if (LengthSquared(b - a) <= kEdgeLengthSquared)
            return false;
        area += 0.5f * Cross(a, b);
    }
    return area > kMinArea;
}
