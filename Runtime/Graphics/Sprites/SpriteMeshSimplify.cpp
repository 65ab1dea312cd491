/*
 * Reduces a closed outline to fewer points for a given detail, in one of two ways. The area method
 * removes one vertex per pass: normals and costs are stored in the vertices, the cheapest removal
 * that causes no crossing is carried out, and m_WorkList tells the next pass which vertices to
 * recompute. The other method starts from two distant points and adds the ones farthest from the
 * chords until the target is met. Both start from m_BasePoints and leave their result in m_Points,
 * and outer outlines simplified by area are finally clipped to the path's bounds.
 */
#include "Runtime/Graphics/Sprites/SpriteMeshGeometry.h"

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Math/SolveQuadratic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

namespace
{
typedef SpriteMeshGenerator::Vertex Vertex;
typedef SpriteMeshGenerator::Vertices Vertices;
typedef SpriteMeshGenerator::Path Path;

inline Vector2f Position(const Vertex& v)   { return Vector2f(v.x, v.y); }
inline Vector2f Normal(const Vertex& v)     { return Vector2f(v.nx, v.ny); }
// Twice the signed area of the triangle spanned by u and v, positive when v is turned from u as
// the y axis is from the x axis.
inline float    Cross(const Vector2f& u, const Vector2f& v) { return u.x * v.y - u.y * v.x; }

// The float's bits as integers ordered like the floats (-0 and +0 both 0).
int64_t OrderedBits(float f)
{
    // memcpy reads the bits without breaking the aliasing rules. Negative floats become negated
    // magnitudes, so the order runs on through zero.
    int32_t i;
    std::memcpy(&i, &f, sizeof(i));
    return i < 0 ? -int64_t(i & 0x7FFFFFFF) : int64_t(i);
}

bool WithinUlps(float a, float b, int ulps)
{
    // Subtracted in 64 bits, as floats of opposite sign can be further apart than 32 bits hold.
    // Ten steps are about 1e-6 near 1, but near 0 they cover just the smallest subnormal numbers,
    // which is practically equality.
    const int64_t difference = OrderedBits(a) - OrderedBits(b);
    return difference <= ulps && difference >= -ulps;
}

// ---- costs ----

void ComputeNormalAndConvexity(Vertices& points, size_t i)
{
    const size_t n = points.size();
    const Vector2f normal = SpriteVertexNormal(points, i);
    Vertex& p = points[i];
    p.nx = normal.x;
    p.ny = normal.y;
    const Vector2f a = Position(points[(i + n - 1) % n]);
    const Vector2f b = Position(points[(i + 1) % n]);
    // On an outline with positive area, s is negative at a corner and positive at a notch. For a =
    // (0,0), p = (2,0), b = (2,2) it is 2 * 0 - 2 * 2 = -4, so p is a corner with convexity -1.
    const float s = Cross(b - a, Position(p) - a);
    // Decides points exactly on the line from a to b by its direction: rising y, or falling x when
    // y is equal, counts as a notch, the opposite direction as a corner.
    const float tie = a.y - b.y != 0.0f ? a.y - b.y : b.x - a.x;
    p.convexity = (s > 0.0f || (s == 0.0f && tie < 0.0f)) ? 1 : -1;
}

void SetNotRemovable(Vertex& p)
{
    // RemoveCheapestVertex skips negative costs. The mark lasts until the vertex is listed for
    // recomputation again.
    p.removalCost = -1.0f;
    p.pushDistance = 0.0f;
}

// Removing a notch adds the triangle (a, p, b); c is twice its area.
void NotchCost(Vertices& points, size_t i)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    Vertex& p = points[i];
    const Vector2f a = Position(points[(i + n - 1) % n]);
    const Vector2f b = Position(points[(i + 1) % n]);
    // For a = (4,0), p = (3,1), b = (4,2) this is 2, for a triangle of area 1. CornerCost keeps
    // the same factor of two, so the costs of both kinds can be compared.
    const float c = Cross(b - a, Position(p) - a);
    if (c > 0.0f || WithinUlps(c, 0.0f, 10))
    {
        p.removalCost = c;
        p.pushDistance = 0.0f;
    }
    else
        SetNotRemovable(p);
}

// Removing a corner pushes both neighbours along their normals until they line up with it; the
// cost is the area that adds.
void CornerCost(Vertices& points, size_t i)
{
    const size_t n = points.size();
    // The cost reads two vertices on either side, which are five different points from n = 5 on.
    if (n < 5)
        return;
    Vertex& vertex = points[i];
    const Vertex& va = points[(i + n - 1) % n];
    const Vertex& vb = points[(i + 1) % n];
    const Vector2f na = Normal(va), nb = Normal(vb);
    const float dot = Dot(na, nb);
    // Refuses neighbours whose normals are at a right angle or wider apart, and those whose
    // normals are practically parallel.
    if (dot < 0.0f || WithinUlps(dot, 0.0f, 10) || WithinUlps(dot, 1.0f, 10))
    {
        SetNotRemovable(vertex);
        return;
    }
    const Vector2f p = Position(vertex), a = Position(va), b = Position(vb);
    // The neighbours move to a + t * na and b + t * nb. Requiring p to lie on the line through
    // both gives q2 * t^2 + q1 * t + q0 = 0. With a = (-1,1), p = (0,0), b = (1,1) and normals
    // (-0.6,-0.8) and (0.6,-0.8) the coefficients are -0.96, -0.4 and 2, and the roots are 1.25
    // and about -1.67.
    const float q2 = Cross(nb, na);
    const float q1 = Cross(b - a, na) - Cross(nb - na, p - a);
    const float q0 = Cross(p - a, b - a);
    float root0 = 0.0f, root1 = -1.0f;
    if (SolveQuadratic(q2, q1, q0, root0, root1) == 0)
    {
        SetNotRemovable(vertex);
        return;
    }
    // Takes the shortest outward push: the smaller of two positive roots, otherwise the larger
    // root. In the example above that is 1.25, which brings both neighbours down to y = 0, level
    // with p.
    const float t = (root0 > 0.0f && root1 > 0.0f) ? std::min(root0, root1) : std::max(root0, root1);
    // Written as a negation so that a NaN is refused along with negative distances.
    if (!(t > 0.0f || t == 0.0f))
    {
        SetNotRemovable(vertex);
        return;
    }
    const Vector2f a2 = Position(points[(i + n - 2) % n]);
    const Vector2f b2 = Position(points[(i + 2) % n]);
    const Vector2f movedA = a + na * t, movedB = b + nb * t;
    // Sums the four triangles between the old outline a2, a, p, b, b2 and the new one a2, movedA,
    // movedB, b2; p lies on the new edge.
    vertex.removalCost = Cross(movedA - a2, a - a2) + Cross(p - movedA, a - movedA) + Cross(movedB - p, b - p) + Cross(b2 - movedB, b - movedB);
    vertex.pushDistance = t;
}

// ---- removal ----

// Whether the segment u0-u1 crosses an outline edge that shares no endpoint with it; parallel
// edges never count, touching at an end does.
bool CrossesOutline(const Vertices& points, const Vector2f& u0, const Vector2f& u1)
{
    const size_t n = points.size();
    for (size_t e = 0; e < n; ++e)
    {
        const Vector2f e0 = Position(points[e]), e1 = Position(points[(e + 1) % n]);
        if (e0 == u0 || e0 == u1 || e1 == u0 || e1 == u1)
            continue;
        const float den = Cross(u1 - u0, e1 - e0);
        if (std::fabs(den) < 1e-5f)
            continue;
        // ta is the position of the intersection along u0-u1 and tb the one along the outline
        // edge, both from 0 to 1 within their segment.
        const float ta = Cross(e1 - e0, u0 - e0) / den;
        const float tb = Cross(u1 - u0, u0 - e0) / den;
        if (ta >= 0.0f && ta <= 1.0f && tb >= 0.0f && tb <= 1.0f)
            return true;
    }
    return false;
}

// Removes the vertex of least accumulated + removal cost whose removal keeps the outline free of
// crossings, and lists the vertices to recompute; false when none can go.
bool RemoveCheapestVertex(Path& path)
{
    Vertices& points = path.m_Points;
    const size_t n = points.size();
    if (n < 5)
        return false;
    // A refused candidate is marked as not removable before the next attempt, so after at most n
    // refusals no candidate is left and the search ends.
    for (size_t attempt = 0; attempt <= n; ++attempt)
    {
        size_t best = n;
        float bestCost = 0.0f;
        for (size_t i = 0; i < n; ++i)
            if (points[i].removalCost >= 0.0f)
            {
                const float cost = points[i].accumulatedCost + points[i].removalCost;
                if (best == n || cost < bestCost)
                {
                    best = i;
                    bestCost = cost;
                }
            }
        if (best == n)
            return false;

        const size_t i = best, ia = (i + n - 1) % n, ib = (i + 1) % n;
        const size_t ia2 = (i + n - 2) % n, ib2 = (i + 2) % n;
        Vertex& vertex = points[i];
        path.m_WorkList.clear();
        if (vertex.convexity < 1)
        {
            const float t = vertex.pushDistance;
            const Vector2f movedA = Position(points[ia]) + Normal(points[ia]) * t;
            const Vector2f movedB = Position(points[ib]) + Normal(points[ib]) * t;
            // The three edges that would change are tested before a point is moved, so a refusal
            // leaves the outline as it was.
            if (CrossesOutline(points, Position(points[ia2]), movedA) || CrossesOutline(points, movedA, movedB)
                || CrossesOutline(points, movedB, Position(points[ib2])))
            {
                SetNotRemovable(vertex);
                continue;
            }
            points[ia].x = movedA.x;
            points[ia].y = movedA.y;
            points[ib].x = movedB.x;
            points[ib].y = movedB.y;
            const int listed[4] = { int(ia2), int(ia), int(ib), int(ib2) };
            path.m_WorkList.assign(listed, listed + 4);
        }
        else
        {
            if (CrossesOutline(points, Position(points[ia]), Position(points[ib])))
            {
                SetNotRemovable(vertex);
                continue;
            }
            const int listed[2] = { int(i), int(ib) };
            path.m_WorkList.assign(listed, listed + 2);
        }
        // The neighbours inherit the cost, which makes further removals at the same place more
        // expensive. This has to precede the erase, since vertex refers into the array.
        points[ia].accumulatedCost += vertex.removalCost;
        points[ib].accumulatedCost += vertex.removalCost;
        points.erase(points.begin() + i);
        // Later vertices moved down by one; the erased last vertex's own slot wraps to the first.
        for (int& index : path.m_WorkList)
        {
            // Removing vertex 3 of 10 turns the list 1, 2, 4, 5 into 1, 2, 3, 4.
            if (index > int(i))
                --index;
            if (index >= int(points.size()))
                index = 0;
        }
        return true;
    }
    return false;
}

void SimplifyByArea(Path& path, int target)
{
    Vertices& points = path.m_Points;
    // The first pass has no earlier results to build on, so it lists the whole outline.
    path.m_WorkList.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        path.m_WorkList[i] = int(i);
    size_t before;
    bool removed;
    do
    {
        before = points.size();
        // Needs its own loop ahead of the costs, because CornerCost reads the normals of both
        // neighbours.
        for (int index : path.m_WorkList)
            ComputeNormalAndConvexity(points, size_t(index));
        for (int index : path.m_WorkList)
        {
            if (points[index].convexity < 1)
                CornerCost(points, size_t(index));
            else
                NotchCost(points, size_t(index));
        }
        removed = RemoveCheapestVertex(path);
    } while (removed && before > size_t(target));
    path.m_WorkList.clear();
}

// ---- refinement from the farthest points ----

struct Segment
{
    size_t from, to, farthest, size;
    // Makes the priority queue hand out the segment that spans the most points first, whatever its
    // distance from the chord.
    bool operator<(const Segment& other) const { return size < other.size; }
};

// The segment's point farthest from the chord (later on ties) and how many points it spans;
// false when it holds no point besides its start, which is already kept.
bool ScanSegment(const Vertices& points, size_t from, size_t to, Segment& segment)
{
    const size_t n = points.size();
    if (from == to)
        return false;
    const Vector2f start = Position(points[from]), end = Position(points[to]);
    segment = Segment{ from, to, from, 0 };
    float largest = -1.0f;
    // Walks across the end of the array, so from 18 to 2 among 20 points visits 18, 19, 0 and 1, a
    // size of 4. The end point is not counted.
    for (size_t i = from; i != to; i = (i + 1) % n)
    {
        const float d = DistancePointSegment2D(Position(points[i]), start, end);
        // The start lies on its own chord at distance 0. With >= a later point on the chord still
        // replaces it, so a segment that can be split has a farthest point other than its start.
        if (d >= largest)
        {
            largest = d;
            segment.farthest = i;
        }
        ++segment.size;
    }
    return segment.size > 1;
}

size_t FarthestFrom(const Vertices& points, size_t origin)
{
    size_t farthest = 0;
    float largest = -1.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float d = Magnitude(Position(points[i]) - Position(points[origin]));
        if (d >= largest)
        {
            largest = d;
            farthest = i;
        }
    }
    return farthest;
}

void RefineFromFarthestPoints(Path& path, int target)
{
    const Vertices& base = path.m_BasePoints;
    // Two sweeps give a pair of points far apart, which cut the outline into two segments. They
    // are equal just when the points coincide; both scans then return false and a single point is
    // kept.
    const size_t f0 = FarthestFrom(base, 0);
    const size_t f1 = FarthestFrom(base, f0);
    std::vector<bool> kept(base.size(), false);
    kept[f0] = kept[f1] = true;
    int keptCount = f0 == f1 ? 1 : 2;
    std::priority_queue<Segment> queue;
    Segment segment;
    if (ScanSegment(base, f0, f1, segment))
        queue.push(segment);
    if (ScanSegment(base, f1, f0, segment))
        queue.push(segment);
    while (!queue.empty() && keptCount < target)
    {
        const Segment top = queue.top();
        queue.pop();
        // The split point becomes the end of one half and the start of the other, and halves
        // without inner points are not queued.
        kept[top.farthest] = true;
        ++keptCount;
        if (ScanSegment(base, top.from, top.farthest, segment))
            queue.push(segment);
        if (ScanSegment(base, top.farthest, top.to, segment))
            queue.push(segment);
    }
    path.m_Points.clear();
    // Going through the flags by index restores the outline's order, whatever the order of the
    // splits.
    for (size_t i = 0; i < base.size(); ++i)
        if (kept[i])
            path.m_Points.push_back(base[i]);
}

// ---- clipping ----

enum ClipEdge { kKeepAboveX, kKeepBelowX, kKeepAboveY, kKeepBelowY };

bool Inside(const Vertex& v, ClipEdge edge, float limit)
{
    // Points on the limit count as inside, so cut points survive later passes over the same limit.
    switch (edge)
    {
        case kKeepAboveX: return v.x >= limit;
        case kKeepBelowX: return v.x <= limit;
        case kKeepAboveY: return v.y >= limit;
        default:          return v.y <= limit;
    }
}

Vertex Intersect(const Vertex& a, const Vertex& b, ClipEdge edge, float limit)
{
    // Called for edges with one end on each side of the limit, so the divisor is not zero. From
    // (70,100) to (90,110) the limit x = 80 gives y = 100 + 10 * 10 / 20 = 105.
    if (edge == kKeepAboveX || edge == kKeepBelowX)
        return Vertex::At(limit, a.y + (limit - a.x) * (b.y - a.y) / (b.x - a.x));
    return Vertex::At(b.x == a.x ? a.x : a.x + (limit - a.y) * (b.x - a.x) / (b.y - a.y), limit);
}

void ClipPass(Vertices& points, ClipEdge edge, float limit)
{
    const size_t n = points.size();
    Vertices clipped;
    clipped.reserve(n + 4);
    for (size_t i = 0; i < n; ++i)
    {
        const Vertex& current = points[i];
        const Vertex& next = points[(i + 1) % n];
        // Each edge adds its end point when that is inside, preceded by the cut point if the edge
        // enters; an edge that leaves adds just its cut point. An outline wholly outside becomes
        // empty.
        if (Inside(next, edge, limit))
        {
            if (!Inside(current, edge, limit))
                clipped.push_back(Intersect(current, next, edge, limit));
            clipped.push_back(next);
        }
        else if (Inside(current, edge, limit))
            clipped.push_back(Intersect(current, next, edge, limit));
    }
    points.swap(clipped);
}

void ClipToBounds(Path& path)
{
    ClipPass(path.m_Points, kKeepAboveX, path.m_MinX);
    ClipPass(path.m_Points, kKeepBelowX, path.m_MaxX);
    ClipPass(path.m_Points, kKeepAboveY, path.m_MinY);
    ClipPass(path.m_Points, kKeepBelowY, path.m_MaxY);
}
}

void SimplifySpritePath(Path& path, float detail, int mode)
{
    path.m_Points = path.m_BasePoints;
    const size_t n = path.m_Points.size();
    // A negative or NaN detail counts as 0 and one above 1 as 1, which keeps the target between 0
    // and n.
    const double clamped = detail >= 0.0f ? std::min(double(detail), 1.0) : 0.0;
    int target = int((1.0 - clamped) * double(n));
    if (n >= 5)
    {
        // The lower limits keep small targets usable: area removal stops by itself below five
        // points, and the refinement aims for at least four.
        if (mode == 1)
            SimplifyByArea(path, std::max(target, 5));
        else
            RefineFromFarthestPoints(path, std::max(target, 4));
    }
    // Pushed corners can end up beyond the traced bounds. This also runs for outlines of fewer
    // than five points, which are otherwise left as they are.
    if (path.m_Sign == SpriteMeshGenerator::kOuterSign && mode == 1)
        ClipToBounds(path);
}
