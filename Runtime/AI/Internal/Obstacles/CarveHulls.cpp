/*
 * Turns a box or capsule obstacle into a convex volume widened for the agent, and cuts that
 * volume's footprint out of a navigation-mesh tile. The shape builders reduce their shape to
 * points relative to a given centre and share BuildObstacleHull, which makes the planes from them.
 * ProjectHullOnTile then groups the tile's touched polygons, clips their detail triangles by those
 * planes and turns the surviving surface points into vertical side planes, one record per
 * connected group. Planes, query box and detail cache must therefore use the same origin.
 */
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/AI/Internal/Obstacles/PointWelder.h"
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
const float kHullEpsilon = 0.00001f;
const float kTiltCosine = 0.98480775f;          // cos(10 degrees)
const float kSharpTurn = -0.0001f;              // direction cosines below it get two bevel vertices
const float kRingScale = 1.0f / 0.9238795f;     // 1 / cos(22.5 degrees): the octagon holds the circle
// Places points at 45 degrees between a cap's rim and its pole: for radius 1 they lie 0.765 out
// and 0.765 up, which is 1.082 from the cap's centre, as far as the rim points.
const float kShoulderScale = 0.70710677f / 0.9238795f;
// Serves both as the welding distance of the clipped points and as the tolerance of the outline
// made from them.
const float kSurfaceWeld = 0.01f;
const int kHullScratch = 32;

// Coinciding points have no direction; zero is returned for them instead of dividing by a tiny
// length.
Vector2f NormalisedOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > kHullEpsilon ? v * (1.0f / length) : Vector2f(0.0f, 0.0f);
}

// One plane per edge, the last edge running back to the first vertex. The y of a 2D vertex holds
// the world z.
void AppendSidePlanes(dynamic_array<Plane>& planes, const dynamic_array<Vector2f>& outline)
{
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& a = outline[i];
        const Vector2f& b = outline[(i + 1) % n];
        planes.push_back(CarveSidePlane(Vector3f(a.x, 0.0f, a.y), Vector3f(b.x, 0.0f, b.y)));
    }
}

// The convex hull of the points' (x, z), simplified by tolerance.
void OutlineOf(dynamic_array<Vector2f>& outline, dynamic_array<Vector2f>& projected, float tolerance)
{
    outline.resize_uninitialized(projected.size() + 1);
    const int count = ConvexHull2D(projected.data(), int(projected.size()), outline.data());
    // A count of zero or less leaves an empty outline, which the callers reject by its size.
    outline.resize_uninitialized(size_t(count > 0 ? count : 0));
    SimplifyPolygon2D(outline, tolerance);
}

// The offset is chosen so that the point lies on the plane: normal (0, 1, 0) through a point at
// height 2 gives -2.
Plane PlaneThrough(const Vector3f& normal, const Vector3f& point)
{
    return Plane(normal, -Dot(normal, point));
}

// Clips each detail triangle by the obstacle's volume and welds what is left.
class HullClipVisitor : public DetailTriangleVisitor
{
public:
    // Planes and welder are held by reference and must outlive the visitor. The two polygon
    // buffers are members so that their storage is reused from triangle to triangle.
    HullClipVisitor(const dynamic_array<Plane>& planes, PointWelder& welder)
        : m_Planes(planes), m_Welder(welder), m_Polygon(kMemTempAlloc), m_Scratch(kMemTempAlloc), m_Found(false)
    {
        m_Polygon.reserve(kHullScratch);
        m_Scratch.reserve(kHullScratch);
    }

    void Visit(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const int* triangles, int count) override
    {
        for (int n = 0; n < count; ++n)
        {
            ClipDetailTriangle(cache, record, triangles[n], m_Planes.data(), int(m_Planes.size()), m_Polygon, m_Scratch);
            for (const Vector3f& p : m_Polygon)
                m_Welder.FindOrAdd(p);
            // The flag gathers over calls until ClearFound, so the caller can ask once whether
            // anything of a whole polygon survived the clipping.
            m_Found |= !m_Polygon.empty();
        }
    }
    void ClearFound()       { m_Found = false; }
    bool Found() const      { return m_Found; }

private:
    const dynamic_array<Plane>& m_Planes;
    PointWelder& m_Welder;
    dynamic_array<Vector3f> m_Polygon;
    dynamic_array<Vector3f> m_Scratch;
    bool m_Found;
};

// Boxes that merely touch count as overlapping, so flat boxes without any height can still match.
bool Overlaps(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return a.m_Min.x <= b.m_Max.x && a.m_Max.x >= b.m_Min.x && a.m_Min.y <= b.m_Max.y && a.m_Max.y >= b.m_Min.y &&
           a.m_Min.z <= b.m_Max.z && a.m_Max.z >= b.m_Min.z;
}
}

// Removes, in place, vertices closer than the tolerance to the segment between their neighbours.
// One pass is made: after a removal the index stays, so the vertex that moved up is tested against
// the new neighbours, but earlier ones are not looked at again. It can end with two vertices, so
// callers must check the size.
void SimplifyPolygon2D(dynamic_array<Vector2f>& polygon, float tolerance)
{
    const float tolerance2 = tolerance * tolerance;
    for (size_t i = 0; i < polygon.size() && polygon.size() >= 3;)
    {
        const size_t count = polygon.size();
        const Vector2f& prev = polygon[i == 0 ? count - 1 : i - 1];
        const Vector2f& next = polygon[(i + 1) % count];
        const Vector2f s = next - prev;
        const Vector2f toVertex = polygon[i] - prev;
        Vector2f offset = toVertex;
        const float length2 = SqrMagnitude(s);
        // When both neighbours coincide there is no segment, and the distance to that shared point
        // is used.
        if (length2 != 0.0f)
        {
            float t = Dot(toVertex, s) / length2;
            // Clamping measures to the segment, not to its endless line, so a spike reaching past
            // a neighbour is kept.
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            offset = s * t - toVertex;
        }
        if (SqrMagnitude(offset) < tolerance2)
            polygon.erase(polygon.begin() + i);
        else
            ++i;
    }
}

// Output is cleared before the polygon is read, so the two must be different arrays. It can grow
// to twice as many vertices as the input.
void OffsetPolygon2D(dynamic_array<Vector2f>& output, const dynamic_array<Vector2f>& polygon, float distance)
{
    output.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& p = polygon[i];
        const Vector2f& prev = polygon[i == 0 ? n - 1 : i - 1];
        const Vector2f& next = polygon[(i + 1) % n];
        const Vector2f d0 = NormalisedOrZero(p - prev);
        const Vector2f d1 = NormalisedOrZero(next - p);
        // The edge direction turned to its left: with z drawn upwards it points out of a clockwise
        // outline, so the winding decides whether a positive distance widens or shrinks.
        const Vector2f n0(-d0.y, d0.x);
        const Vector2f n1(-d1.y, d1.x);
        const float c = Dot(d0, d1);
        // The limit sits just below 0 so that a right angle with rounding error still gets one
        // vertex, and a rectangle keeps four corners.
        if (c >= kSharpTurn)
        {
            // The mean of two unit normals is shorter than 1, and dividing by its squared length
            // gives the mitre. For normals (0, 1) and (1, 0) the mean (0.5, 0.5) becomes (1, 1),
            // which moves both edges by exactly the distance.
            Vector2f m = (n0 + n1) * 0.5f;
            const float m2 = SqrMagnitude(m);
            if (m2 > 0.0f)
                m = m * (1.0f / m2);
            output.push_back(p + m * distance);
        }
        else
        {
            // The factor runs from about 0.25 at a right angle to 1 where the outline doubles
            // back. An outline of two points, (0, 0) and (4, 0), widened by 1 becomes the
            // rectangle from (-1, -1) to (5, 1), so a thin obstacle still has a volume.
            const float k = std::fabs(c) * 0.75f + 0.25f;
            const Vector2f q = p + d0 * (k * distance);
            output.push_back(q + n0 * distance);
            output.push_back(q + n1 * distance);
        }
    }
}

// The points must be relative to centre. On failure, when the widened outline has fewer than three
// vertices, the planes are left empty.
bool BuildObstacleHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight,
                       float walkableRadius, const Vector3f* points, int count)
{
    planes.clear();
    dynamic_array<Vector2f> projected(kMemTempAlloc);
    dynamic_array<Vector2f> outline(kMemTempAlloc);
    dynamic_array<Vector2f> widened(kMemTempAlloc);
    projected.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        projected.push_back(Vector2f(points[i].x, points[i].z));
    // The tolerance follows the agent: radius 0.5 drops outline details smaller than 0.05.
    // Simplifying before widening keeps the number of planes down.
    OutlineOf(outline, projected, 0.1f * walkableRadius);
    OffsetPolygon2D(widened, outline, walkableRadius);
    if (widened.size() < 3)
        return false;
    AppendSidePlanes(planes, widened);

    const Vector3f& e = shape.extents;
    // An axis weighs as much as the larger extent across it, and multiplying by its own y turns it
    // upwards whichever way it points. With perpendicular unit axes a cube gives straight up,
    // while a thin leaning pole gives a direction nearly at right angles to the pole.
    const float weights[3] = {std::fmax(e.y, e.z), std::fmax(e.x, e.z), std::fmax(e.x, e.y)};
    Vector3f up(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
        up += shape.axes[k] * (shape.axes[k].y * weights[k]);
    const float length = Magnitude(up);
    up = length > Vector3f::epsilon ? up / length : Vector3f(0.0f, 0.0f, 0.0f);
    // If the weighted axes cancel out, the zero vector cannot serve as a normal, so the caps
    // become horizontal.
    if (SqrMagnitude(up) < Vector3f::epsilon * Vector3f::epsilon)
        up = Vector3f(0.0f, 1.0f, 0.0f);

    float lo = Dot(up, points[0]);
    float hi = lo;
    for (int i = 1; i < count; ++i)
    {
        const float d = Dot(up, points[i]);
        lo = d < lo ? d : lo;
        hi = d > hi ? d : hi;
    }
    // The lower cap is moved down by the walkable height, so floor under the obstacle with too
    // little headroom is cut too; the upper cap stays at the highest point.
    planes.push_back(PlaneThrough(-up, up * (lo - walkableHeight)));
    planes.push_back(PlaneThrough(up, up * hi));
    // Caps tilted by 10 degrees or more would reach above and below the obstacle at the widened
    // sides, so horizontal planes at its bounds trim the volume there.
    if (std::fabs(up.y) <= kTiltCosine)
    {
        planes.push_back(PlaneThrough(Vector3f(0.0f, -1.0f, 0.0f), shape.bounds.m_Min - centre - Vector3f(0.0f, walkableHeight, 0.0f)));
        planes.push_back(PlaneThrough(Vector3f(0.0f, 1.0f, 0.0f), shape.bounds.m_Max - centre));
    }
    return true;
}

bool BuildBoxHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight, float walkableRadius)
{
    const Vector3f o = shape.centre - centre;
    const Vector3f& e = shape.extents;
    Vector3f corners[8];
    // The bits of k pick the signs: k = 5 is +x, -y, +z.
    for (int k = 0; k < 8; ++k)
    {
        const Vector3f a0 = shape.axes[0] * ((k & 1) != 0 ? e.x : -e.x);
        const Vector3f a1 = shape.axes[1] * ((k & 2) != 0 ? e.y : -e.y);
        const Vector3f a2 = shape.axes[2] * ((k & 4) != 0 ? e.z : -e.z);
        corners[k] = o + a0 + a1 + a2;
    }
    return BuildObstacleHull(planes, shape, centre, walkableHeight, walkableRadius, corners, 8);
}

bool BuildCapsuleHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight,
                      float walkableRadius)
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    CapsuleRadiusAndHalfHeight(shape.extents, radius, halfHeight);
    // Rim and shoulder points lie outside the true radius, so that the flat sides between them do
    // not cut into the round shape.
    const float ring = radius * kRingScale;
    const float shoulder = radius * kShoulderScale;
    const Vector3f o = shape.centre - centre;
    const Vector3f& axis1 = shape.axes[1];
    // Eight directions with four points, plus the two poles, fill the 34 places exactly.
    Vector3f points[34];
    int count = 0;
    for (int i = 0; i < 8; ++i)
    {
        const float angle = float(i) * 0.78539816f;
        const Vector3f d = shape.axes[0] * std::cos(angle) + shape.axes[2] * std::sin(angle);
        points[count++] = o + d * ring - axis1 * halfHeight;
        points[count++] = o + d * ring + axis1 * halfHeight;
        points[count++] = o + d * shoulder - axis1 * (shoulder + halfHeight);
        points[count++] = o + d * shoulder + axis1 * (shoulder + halfHeight);
    }
    points[count++] = o - axis1 * (ring + halfHeight);
    points[count++] = o + axis1 * (ring + halfHeight);
    return BuildObstacleHull(planes, shape, centre, walkableHeight, walkableRadius, points, count);
}

// Appends to hulls and leaves the earlier records as they are. The result is false when no
// polygon's bounds meet the query box; true can still come with records whose polygons were
// cleared.
bool ProjectHullOnTile(DynamicMesh::HullList& hulls, const dynamic_array<Plane>& planes, const MinMaxAABB& queryBox,
                       const TileDetailCache& cache, const NavMeshTile& tile)
{
    const int polyCount = tile.header->polyCount;
    dynamic_array<uint8_t> touched(kMemTempAlloc);
    dynamic_array<uint8_t> taken(kMemTempAlloc);
    touched.resize_initialized(size_t(polyCount), 0);
    taken.resize_initialized(size_t(polyCount), 0);
    int touchedCount = 0;
    // Polygons beyond the end of the cache have no detail to clip and stay untouched.
    for (int i = 0; i < polyCount && size_t(i) < cache.polys.size(); ++i)
    {
        touched[size_t(i)] = Overlaps(DetailPolygonBounds(cache, i), queryBox) ? 1 : 0;
        touchedCount += touched[size_t(i)];
    }
    const size_t firstRecord = hulls.size();
    // There can be no more groups than touched polygons, so this is room enough.
    hulls.reserve(firstRecord + size_t(touchedCount));

    dynamic_array<int32_t> stack(kMemTempAlloc);
    for (int i = 0; i < polyCount; ++i)
    {
        if (!touched[size_t(i)] || taken[size_t(i)])
            continue;
        taken[size_t(i)] = 1;
        hulls.emplace_back();
        DynamicMesh::Hull& record = hulls.back();
        stack.clear();
        stack.push_back(i);
        // Gathers the touched polygons connected through inner edges. Polygons are marked as taken
        // when pushed, not when popped, so none enters the group twice.
        while (!stack.empty())
        {
            const int32_t q = stack.back();
            stack.pop_back();
            record.m_Polygons.push_back(q);
            const NavMeshPoly& poly = tile.polys[q];
            for (int k = 0; k < poly.vertCount; ++k)
            {
                const uint16_t code = poly.neis[k];
                // Codes hold index plus one. Borders, links to other tiles and indices out of
                // range end the spread, so a group stays inside the tile.
                if (code == 0 || (code & kNavMeshExternalLink) != 0 || int(code) - 1 >= polyCount)
                    continue;
                const int neighbour = int(code) - 1;
                if (touched[size_t(neighbour)] && !taken[size_t(neighbour)])
                {
                    taken[size_t(neighbour)] = 1;
                    stack.push_back(neighbour);
                }
            }
        }
    }
    if (hulls.size() == firstRecord)
        return false;

    dynamic_array<Vector3f> welded(kMemTempAlloc);
    dynamic_array<Vector2f> projected(kMemTempAlloc);
    dynamic_array<Vector2f> outline(kMemTempAlloc);
    welded.reserve(kHullScratch);
    PointWelder welder(welded, kSurfaceWeld);
    HullClipVisitor visitor(planes, welder);
    for (size_t r = firstRecord; r < hulls.size(); ++r)
    {
        DynamicMesh::Hull& record = hulls[r];
        welded.clear();
        // The points and the welder's own state belong together: both start afresh for a group,
        // then gather the points of its polygons.
        welder.Reset();
        for (size_t k = 0; k < record.m_Polygons.size();)
        {
            visitor.ClearFound();
            QueryDetailTriangles(cache, cache.polys[size_t(record.m_Polygons[k])], queryBox.m_Min, queryBox.m_Max, visitor);
            if (visitor.Found())
                ++k;
            else
            {
                // A polygon whose bounds met the box but whose surface missed the volume is
                // replaced by the last one. The index stays so that the moved polygon is tested as
                // well.
                record.m_Polygons[k] = record.m_Polygons.back();
                record.m_Polygons.pop_back();
            }
        }
        projected.clear();
        for (const Vector3f& p : welded)
            projected.push_back(Vector2f(p.x, p.z));
        OutlineOf(outline, projected, kSurfaceWeld);
        // Fewer than three sides enclose no area, and too many do not fit a record. Both cases get
        // no planes.
        if (outline.size() > 2 && outline.size() <= size_t(DynamicMesh::kMaxHullPlanes))
            AppendSidePlanes(record.m_Planes, outline);
        else
        {
            if (outline.size() > size_t(DynamicMesh::kMaxHullPlanes))
                ErrorString(Format("A carving outline of %d sides is not cut out of navigation-mesh tile (%d, %d): at most %d are supported",
                                   int(outline.size()), tile.header->tileX, tile.header->tileY, int(DynamicMesh::kMaxHullPlanes)).c_str());
            // The emptied record stays in the list, so readers of hulls must expect records
            // without polygons.
            record.m_Polygons.clear();
        }
    }
    return true;
}
