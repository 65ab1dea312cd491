/*
 * Keeps a mesh of convex polygons over welded vertices, cuts convex hulls out of it and links what
 * remains. Polygons come in through AddPolygon; ClipPolys then takes the hulls one after another,
 * and each polygon a hull reaches is clipped, replaced by the pieces outside the hull and dropped.
 * MergePolygons joins pieces of the same source again, and FindNeighbors cleans up, renumbers the
 * vertices and fills in the neighbours. FindNeighbors belongs last, because the vertex hash is not
 * rebuilt after the renumbering. m_Polys and m_Data run in parallel, and polygon indices change in
 * nearly every step.
 */
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"

#include "Runtime/AI/Internal/Obstacles/PointWelder.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gDynamicMeshCreateMarker("DynamicMesh.Create", kProfilerAI);
const ProfilerInformation gDynamicMeshClipPolysMarker("DynamicMesh.ClipPolys", kProfilerAI);
const ProfilerInformation gDynamicMeshFindNeighborsMarker("DynamicMesh.FindNeighbors", kProfilerAI);

const float kConvexCornerArea = 0.01f;
// Smaller labels name the polygon's own edges. Both kinds share one byte, so k can be at most 127.
const uint8_t kPlaneLabel = 128;                // labels 128 + k: the edge lies on hull plane k
// Stands for no polygon in an edge record, so a real polygon index must stay below it.
const uint16_t kNoEdgePolygon = 0xFFFF;

bool IsDegenerateTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Tests for exactly zero area; thin slivers pass here and are left to the tolerance test in
    // FindNeighbors.
    return SqrMagnitude(Cross(b - a, c - a)) == 0.0f;
}

// Compares twice the signed xz area with the longest distance from w[0], which amounts to asking
// how wide the polygon is. With a tolerance of 0.001 the width must exceed 0.00001. Polygons wound
// the wrong way have a negative area and count as degenerate too.
bool IsDegenerateCarvePolygon(const Vector3f* w, int n, float tolerance)
{
    if (n <= 2)
        return true;
    float area = 0.0f;
    float longest = 0.0f;
    for (int i = 2; i < n; ++i)
    {
        area += (w[i].x - w[0].x) * (w[i - 1].z - w[0].z) - (w[i].z - w[0].z) * (w[i - 1].x - w[0].x);
        const float d0 = SqrMagnitude(w[i - 1] - w[0]);
        const float d1 = SqrMagnitude(w[i] - w[0]);
        longest = d0 > longest ? d0 : longest;
        longest = d1 > longest ? d1 : longest;
    }
    const float margin = tolerance * 0.01f;
    // Both sides are squared because longest is a squared length, which saves the root. The
    // negated comparison makes an area that is not a number count as degenerate.
    return area <= 0.0f || !(area * area > margin * margin * longest);
}

int Wrap(int i, int n)
{
    // The % operator keeps the sign of i, so n is added before the second one: Wrap(-1, 4) is (-1
    // + 4) % 4 = 3.
    return ((i % n) + n) % n;
}
}

// The working room of one hull's clipping, kept across the polygons it cuts.
struct DynamicMesh::ClipScratch
{
    ClipScratch()
        : points(kMemTempAlloc), labels(kMemTempAlloc), nextPoints(kMemTempAlloc), nextLabels(kMemTempAlloc), pieces(kMemTempAlloc),
          used(kMemTempAlloc), first(kMemTempAlloc), last(kMemTempAlloc)
    {
    }
    dynamic_array<Vector3f> points;             // the clipped part Q with one edge label a vertex
    // A label names the edge that ends at its vertex, not the one that starts there; SubtractHull
    // relies on this when it marks edges as covered.
    dynamic_array<uint8_t> labels;
    dynamic_array<Vector3f> nextPoints;
    dynamic_array<uint8_t> nextLabels;
    dynamic_array<Shape> pieces;
    dynamic_array<uint8_t> used;
    dynamic_array<int32_t> first;
    dynamic_array<int32_t> last;
};

namespace
{
// The part of the labelled polygon inside plane k; -1 inside, 1 outside, 0 split into next.
int ClipLabelledByPlane(const Plane& plane, int k, float tolerance, const dynamic_array<Vector3f>& points,
                        const dynamic_array<uint8_t>& labels, dynamic_array<Vector3f>& nextPoints, dynamic_array<uint8_t>& nextLabels)
{
    const int n = int(points.size());
    float largest = -Vector3f::infinity;
    float smallest = Vector3f::infinity;
    // Distances under the tolerance become exactly 0, so a vertex close to the plane is kept as it
    // is and no second point is made right beside it. Positive distances are outside.
    auto snapped = [&](const Vector3f& p) {
        const float s = Dot(plane.m_Normal, p) + plane.m_Distance;
        return std::fabs(s) < tolerance ? 0.0f : s;
    };
    for (int i = 0; i < n; ++i)
    {
        const float s = snapped(points[size_t(i)]);
        largest = s > largest ? s : largest;
        smallest = s < smallest ? s : smallest;
    }
    if (largest < 0.0f)
        return -1;
    // A polygon that touches the plane from outside has a smallest distance of 0 and goes on to
    // the split, which keeps just the touching points.
    if (smallest > 0.0f)
        return 1;
    // A single point gets here only when it lies on the plane, and it is kept.
    if (n == 1)
        return -1;
    const uint8_t onPlane = uint8_t(kPlaneLabel + k);
    nextPoints.clear();
    nextLabels.clear();
    int prev = n - 1;
    float sPrev = snapped(points[size_t(prev)]);
    for (int cur = 0; cur < n; ++cur)
    {
        const Vector3f& pc = points[size_t(cur)];
        const Vector3f& pp = points[size_t(prev)];
        const float s = snapped(pc);
        // The walk comes back inside: the new point closes the stretch along the plane, so the
        // edge ending in it carries the plane's label. With s = -1 and sPrev = 3, t is 0.25 and
        // the point lies a quarter of the way from pc to pp.
        if (s < 0.0f && sPrev > 0.0f)
        {
            const float t = -s / (sPrev - s);
            nextPoints.push_back(pp * t + pc * (1.0f - t));
            nextLabels.push_back(onPlane);
        }
        else if (s > 0.0f && sPrev < 0.0f)
        {
            // The same formula as above with the outside end first again, so an edge walked in the
            // opposite direction by a neighbouring polygon gives the same point. The point still
            // ends a part of the original edge and keeps that edge's label.
            const float u = -sPrev / (s - sPrev);
            nextPoints.push_back(pc * u + pp * (1.0f - u));
            nextLabels.push_back(labels[size_t(cur)]);
        }
        if (s <= 0.0f)
        {
            nextPoints.push_back(pc);
            // Coming from outside to a vertex on the plane, the edge ending here runs along the
            // plane, since the walk left the inside earlier.
            nextLabels.push_back(sPrev > 0.0f && s == 0.0f ? onPlane : labels[size_t(cur)]);
        }
        prev = cur;
        sPrev = s;
    }
    return 0;
}

void PushTriangle(dynamic_array<DynamicMesh::Shape>& pieces, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    if (IsDegenerateTriangle(a, b, c))
        return;
    DynamicMesh::Shape piece;
    piece.m_Verts[0] = a;
    piece.m_Verts[1] = b;
    piece.m_Verts[2] = c;
    piece.m_Count = 3;
    pieces.push_back(piece);
}

// The pieces of polygon P outside its clipped part Q (labels as ClipLabelledByPlane leaves them),
// as triangles fanned from Q's vertices over the uncovered edges of P.
void SubtractHull(const DynamicMesh::Shape& P, const dynamic_array<Vector3f>& Q, const dynamic_array<uint8_t>& labels,
                  const Plane* planes, float tolerance, dynamic_array<DynamicMesh::Shape>& pieces, dynamic_array<uint8_t>& used,
                  dynamic_array<int32_t>& first, dynamic_array<int32_t>& last)
{
    // For example, the square (0,0), (0,1), (1,1), (1,0) in x and z, cut by a hull that covers x
    // up to 0.5, has a Q of (0.5,0), (0,0), (0,1), (0.5,1) with labels 128, 0, 1, 2. The edge on
    // the plane gives a triangle with the far vertex (1,1), and the walk from there adds (0.5,0),
    // (1,1), (1,0). MergePieces then joins the two into one rectangle.
    const int n = P.m_Count;
    const int m = int(Q.size());
    // The array still holds the last polygon's marks, so it is emptied before it is filled again.
    // An entry k that is set means the edge ending at vertex k of P is covered or already has its
    // triangle.
    used.resize_initialized(0);
    used.resize_initialized(size_t(n), 0);
    for (int i = 0; i < m; ++i)
        if (labels[size_t(i)] < kPlaneLabel && labels[size_t(i)] < n)
            used[labels[size_t(i)]] = 1;
    // Q is one point: the pieces fan out from it over P's edges, and those that touch the point
    // give triangles without area, which PushTriangle drops.
    if (m == 1)
    {
        for (int k = 0; k < n; ++k)
            if (!used[size_t(k)])
                PushTriangle(pieces, Q[0], P.m_Verts[k], P.m_Verts[(k + 1) % n]);
        return;
    }
    first.resize_initialized(0);
    first.resize_initialized(size_t(m), -1);
    last.resize_initialized(0);
    last.resize_initialized(size_t(m), -1);
    for (int i = 0; i < m; ++i)
    {
        if (labels[size_t(i)] < kPlaneLabel)
            continue;
        const Plane& plane = planes[labels[size_t(i)] - kPlaneLabel];
        int l = -1;
        // Starting from the tolerance means that a plane edge with no vertex of P clearly beyond
        // it gets no piece. Of equally distant vertices the first one wins.
        float best = tolerance;
        for (int k = 0; k < n; ++k)
        {
            const float s = Dot(plane.m_Normal, P.m_Verts[k]) + plane.m_Distance;
            if (s > best)
            {
                best = s;
                l = k;
            }
        }
        if (l == -1)
            continue;
        const int before = Wrap(i - 1, m);
        // The far vertex is noted at both ends of the plane edge: first for the vertex the edge
        // ends at, last for the one it starts at. The walks below start from these two.
        first[size_t(i)] = l;
        last[size_t(before)] = l;
        // Q's edge is taken backwards, as the piece lies on its other side; this keeps the piece
        // wound like P.
        PushTriangle(pieces, Q[size_t(i)], Q[size_t(before)], P.m_Verts[l]);
    }
    for (int i = 0; i < m; ++i)
    {
        const Vector3f& q = Q[size_t(i)];
        if (first[size_t(i)] != -1)
        {
            // Fans the edges of P between the two far vertices from q. When q has no last, the
            // walk ends at a covered edge or at one in line with q; marking each edge as it goes
            // also keeps the walk from circling for ever.
            for (int pos = first[size_t(i)]; pos != last[size_t(i)];)
            {
                const int next = (pos + 1) % n;
                if (used[size_t(next)] || IsDegenerateTriangle(q, P.m_Verts[pos], P.m_Verts[next]))
                    break;
                PushTriangle(pieces, q, P.m_Verts[pos], P.m_Verts[next]);
                used[size_t(next)] = 1;
                pos = next;
            }
        }
        if (last[size_t(i)] != -1)
        {
            // The same walk against the winding, for what the forward one left. The edge tested is
            // the one ending at pos, so the mark is read at pos and not at previous.
            for (int pos = last[size_t(i)]; pos != first[size_t(i)];)
            {
                const int previous = Wrap(pos - 1, n);
                if (used[size_t(pos)] || IsDegenerateTriangle(q, P.m_Verts[previous], P.m_Verts[pos]))
                    break;
                PushTriangle(pieces, q, P.m_Verts[previous], P.m_Verts[pos]);
                used[size_t(pos)] = 1;
                pos = previous;
            }
        }
    }
}

// Each piece in order absorbs the later pieces it merges with, from the last one down.
void MergePieces(dynamic_array<DynamicMesh::Shape>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        DynamicMesh::Shape current = pieces[i];
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            DynamicMesh::Shape merged;
            if (MergeCarvePolygons(current, pieces[j], merged))
            {
                current = merged;
                // Going down from the end, the erase moves only pieces this pass has already
                // tried, so the indices still to come stay right.
                pieces.erase(pieces.begin() + j);
            }
        }
        pieces[i] = current;
    }
}
}

// Twice the signed area in the xz plane, with height ignored; positive for the winding used here.
// The points (0,0), (0,1), (1,1) in x and z give 1 * 1 - 1 * 0 = 1.
float CarveArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (b.z - a.z) * (c.x - a.x) - (c.z - a.z) * (b.x - a.x);
}

bool IsConvexCarvePolygon(const Vector3f* verts, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The limit is an area and not an angle, so small corners fail as well: a right angle with
        // legs of 0.05 and 0.1 gives 0.005 and is refused.
        if (!(CarveArea2D(verts[Wrap(i - 1, count)], verts[i], verts[(i + 1) % count]) > kConvexCornerArea))
            return false;
    }
    return true;
}

bool MergeCarvePolygons(const DynamicMesh::Shape& a, const DynamicMesh::Shape& b, DynamicMesh::Shape& merged)
{
    const int na = a.m_Count;
    const int nb = b.m_Count;
    // The shared edge's two vertices are counted in both polygons, hence the 2: two triangles make
    // a quad.
    if (na < 3 || nb < 3 || na + nb - 2 > DynamicMesh::kMaxPolyVerts)
        return false;
    int ia = -1;
    int jb = -1;
    for (int i = 0; i < na && ia == -1; ++i)
        for (int j = 0; j < nb; ++j)
        {
            // Both polygons wind the same way, so the shared edge runs in opposite directions in
            // them.
            if (a.m_Verts[i] == b.m_Verts[(j + 1) % nb] && a.m_Verts[(i + 1) % na] == b.m_Verts[j])
            {
                ia = i;
                jb = j;
                break;
            }
        }
    if (ia == -1)
        return false;
    // If both inputs are convex, just the two corners at the ends of the shared edge can turn
    // concave, so these are tried before the result is built.
    if (!(CarveArea2D(a.m_Verts[Wrap(ia - 1, na)], a.m_Verts[ia], b.m_Verts[(jb + 2) % nb]) > 0.0f) ||
        !(CarveArea2D(a.m_Verts[(ia + 1) % na], a.m_Verts[(ia + 2) % na], b.m_Verts[Wrap(jb - 1, nb)]) > 0.0f))
        return false;
    DynamicMesh::Shape result;
    result.m_Count = 0;
    // Takes a's vertices from the end of the shared edge round to the one before its start, then
    // b's likewise, so each shared vertex is written once.
    for (int k = 1; k < na; ++k)
        result.m_Verts[result.m_Count++] = a.m_Verts[(ia + k) % na];
    for (int k = 1; k < nb; ++k)
        result.m_Verts[result.m_Count++] = b.m_Verts[(jb + k) % nb];
    if (!IsConvexCarvePolygon(result.m_Verts, result.m_Count))
        return false;
    // merged is written on success only, so the callers keep their current polygon when this
    // returns false.
    merged = result;
    return true;
}

DynamicMesh::DynamicMesh(float tolerance)
    : m_Polys(kMemTempAlloc), m_Vertices(kMemTempAlloc), m_Data(kMemTempAlloc), m_Next(kMemTempAlloc), m_Buckets(kMemTempAlloc),
      m_Tolerance(tolerance), m_CellSize(float(double(tolerance) * 10.0)), m_Overflowed(false)
{
    ProfilerAutoSample sample(&gDynamicMeshCreateMarker);
    m_Buckets.resize_initialized(kBucketCount, -1);
}

void DynamicMesh::Reserve(int vertexCount, int polygonCount)
{
    // The pairs reserved together grow together: one m_Next link a vertex and one m_Data value a
    // polygon.
    m_Vertices.reserve(size_t(vertexCount));
    m_Next.reserve(size_t(vertexCount));
    m_Polys.reserve(size_t(polygonCount));
    m_Data.reserve(size_t(polygonCount));
}

int DynamicMesh::CellOf(float value) const
{
    return WeldCell(value, m_CellSize);
}

int DynamicMesh::BucketOf(int ix, int iy, int iz) const
{
    // The unsigned arithmetic lets negative cells wrap round without undefined behaviour, and the
    // mask needs kBucketCount to be a power of two. Different cells can share a bucket, so a hit
    // still needs the distance test.
    return int((uint32_t(iz) * 799u + uint32_t(iy) * 65u + uint32_t(ix) * 835u) & uint32_t(kBucketCount - 1));
}

int DynamicMesh::AddVertex(const Vector3f& p)
{
    if (m_Vertices.size() >= size_t(kMaxVertices))
    {
        m_Overflowed = true;                    // the carving that asked throws the mesh away
        return 0;
    }
    const int index = int(m_Vertices.size());
    const int bucket = BucketOf(CellOf(p.x), CellOf(p.y), CellOf(p.z));
    m_Vertices.push_back(p);
    // The new vertex goes to the head of its bucket's chain, and m_Next has to grow in step with
    // m_Vertices.
    m_Next.push_back(m_Buckets[size_t(bucket)]);
    m_Buckets[size_t(bucket)] = index;
    return index;
}

// Returns the first vertex found closer than the tolerance, which need not be the nearest. The box
// around p is searched because a matching vertex may lie just across a cell border.
int DynamicMesh::FindOrAddVertex(const Vector3f& p)
{
    const float t = m_Tolerance;
    const float t2 = t * t;
    for (int iz = CellOf(p.z - t); iz <= CellOf(p.z + t); ++iz)
        for (int iy = CellOf(p.y - t); iy <= CellOf(p.y + t); ++iy)
            for (int ix = CellOf(p.x - t); ix <= CellOf(p.x + t); ++ix)
                for (int32_t i = m_Buckets[size_t(BucketOf(ix, iy, iz))]; i != -1; i = m_Next[size_t(i)])
                {
                    if (SqrMagnitude(m_Vertices[size_t(i)] - p) < t2)
                        return i;
                }
    return AddVertex(p);
}

void DynamicMesh::AddPolygon(const uint16_t* vertexIDs, int count, int32_t value)
{
    Poly poly;
    // Zeroing also sets status 0 and clears the neighbours, where 0 means none. Vertices beyond
    // kMaxPolyVerts are dropped.
    std::memset(&poly, 0, sizeof(poly));
    poly.m_VertexCount = uint8_t(count < kMaxPolyVerts ? count : kMaxPolyVerts);
    for (int k = 0; k < poly.m_VertexCount; ++k)
        poly.m_VertexIDs[k] = vertexIDs[k];
    m_Polys.push_back(poly);
    m_Data.push_back(value);
}

void DynamicMesh::AddPolygon(const Vector3f* positions, int count, int32_t value, uint8_t status)
{
    uint16_t ids[kMaxPolyVerts];
    const int n = count < kMaxPolyVerts ? count : kMaxPolyVerts;
    for (int k = 0; k < n; ++k)
        ids[k] = uint16_t(FindOrAddVertex(positions[k]));
    AddPolygon(ids, n, value);
    m_Polys.back().m_Status = status;
}

void DynamicMesh::GetPositions(const Poly& poly, Shape& shape) const
{
    shape.m_Count = poly.m_VertexCount;
    for (int k = 0; k < poly.m_VertexCount; ++k)
        shape.m_Verts[k] = m_Vertices[poly.m_VertexIDs[k]];
}

bool DynamicMesh::ClipPolysByHull(const Plane* planes, int planeCount, const int32_t* values, int valueCount, ClipScratch& scratch)
{
    if (planeCount > kMaxHullPlanes)
    {
        ErrorString(Format("A carving hull of %d planes is not cut out: at most %d planes are supported", planeCount, int(kMaxHullPlanes)).c_str());
        return false;
    }
    bool changed = false;
    const size_t count = m_Polys.size();
    size_t r = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Without a list every polygon is tried; with one, those whose m_Data value is in it.
        // Pieces inherit the value, so a later hull with the same list still finds them.
        if (values != nullptr)
        {
            bool listed = false;
            for (int v = 0; v < valueCount && !listed; ++v)
                listed = values[v] == m_Data[i];
            if (!listed)
                continue;
        }
        // Works on a copy, because the polygon's slot is overwritten and m_Polys may be
        // reallocated before the pieces are all added.
        Shape P;
        GetPositions(m_Polys[i], P);
        scratch.points.assign(P.m_Verts, P.m_Verts + P.m_Count);
        scratch.labels.clear();
        for (int k = 0; k < P.m_Count; ++k)
            scratch.labels.push_back(uint8_t(k));
        bool outside = false;
        for (int k = 0; k < planeCount && !outside; ++k)
        {
            const int result = ClipLabelledByPlane(planes[k], k, m_Tolerance, scratch.points, scratch.labels, scratch.nextPoints,
                                                   scratch.nextLabels);
            if (result == 1)
                outside = true;
            else if (result == 0)
            {
                scratch.points.swap(scratch.nextPoints);
                scratch.labels.swap(scratch.nextLabels);
            }
        }
        // What is left now lies within every plane, if only as a point or an edge, so a polygon
        // that merely touches the hull is also replaced by pieces. One wholly inside leaves no
        // pieces and disappears.
        if (outside || scratch.points.empty())
            continue;
        changed = true;
        scratch.pieces.clear();
        SubtractHull(P, scratch.points, scratch.labels, planes, m_Tolerance, scratch.pieces, scratch.used, scratch.first, scratch.last);
        MergePieces(scratch.pieces);
        const int32_t value = m_Data[i];
        // The first r slots are dead. The survivor in slot r moves into the slot of the cut
        // polygon and r grows by one: with A, B, C and B cut, the slots become A, A, C and the
        // first is erased at the end. The value is read before this overwrites it.
        if (r != i)
        {
            m_Polys[i] = m_Polys[r];
            m_Data[i] = m_Data[r];
        }
        ++r;
        // The pieces go behind count, which was fixed before the loop, so this hull does not cut
        // them again.
        for (const Shape& piece : scratch.pieces)
            AddPolygon(piece.m_Verts, piece.m_Count, value, 1);
    }
    m_Polys.erase(m_Polys.begin(), m_Polys.begin() + r);
    m_Data.erase(m_Data.begin(), m_Data.begin() + r);
    return changed;
}

bool DynamicMesh::ClipPolys(const HullList& hulls)
{
    ProfilerAutoSample sample(&gDynamicMeshClipPolysMarker);
    ClipScratch scratch;
    bool changed = false;
    for (const Hull& hull : hulls)
        changed |= ClipPolysByHull(hull.m_Planes.data(), int(hull.m_Planes.size()), hull.m_Polygons.data(), int(hull.m_Polygons.size()),
                                   scratch);
    return changed;
}

bool DynamicMesh::ClipPolys(const PlaneHullList& hulls)
{
    ProfilerAutoSample sample(&gDynamicMeshClipPolysMarker);
    ClipScratch scratch;
    bool changed = false;
    for (const dynamic_array<Plane>& planes : hulls)
        changed |= ClipPolysByHull(planes.data(), int(planes.size()), nullptr, 0, scratch);
    return changed;
}

// The last polygon takes slot i, so the order changes and the caller has to look at slot i again
// before moving on.
void DynamicMesh::RemovePolyBySwap(size_t i)
{
    m_Polys[i] = m_Polys.back();
    m_Data[i] = m_Data.back();
    m_Polys.pop_back();
    m_Data.pop_back();
}

void DynamicMesh::FindNeighbors()
{
    ProfilerAutoSample sample(&gDynamicMeshFindNeighborsMarker);
    const float t2 = m_Tolerance * m_Tolerance;

    // Degenerate polygons: their short edges collapse onto one vertex across the mesh, then they go.
    for (size_t i = 0; i < m_Polys.size();)
    {
        Shape shape;
        GetPositions(m_Polys[i], shape);
        if (!IsDegenerateCarvePolygon(shape.m_Verts, shape.m_Count, m_Tolerance))
        {
            ++i;
            continue;
        }
        uint16_t ids[kMaxPolyVerts];
        float lengths[kMaxPolyVerts];
        int n = m_Polys[i].m_VertexCount;
        for (int k = 0; k < n; ++k)
        {
            ids[k] = m_Polys[i].m_VertexIDs[k];
            lengths[k] = SqrMagnitude(shape.m_Verts[(k + 1) % n] - shape.m_Verts[k]);
        }
        while (n > 2)
        {
            int shortest = 0;
            for (int k = 1; k < n; ++k)
                if (lengths[k] < lengths[shortest])
                    shortest = k;
            // The lengths are squared, hence t2. They were measured before any collapse and are
            // not updated; a polygon whose edges are all longer is removed without moving a
            // vertex.
            if (lengths[shortest] > t2)
                break;
            const uint16_t a = ids[shortest];
            const uint16_t b = ids[(shortest + 1) % n];
            if (a != b)
            {
                // Replacing a by b in the whole mesh lets the polygons on both sides of a removed
                // sliver share vertices, so they can become neighbours. It can leave repeated
                // vertices in them, which the next pass takes out.
                for (Poly& poly : m_Polys)
                    for (int k = 0; k < poly.m_VertexCount; ++k)
                        if (poly.m_VertexIDs[k] == a)
                            poly.m_VertexIDs[k] = b;
                for (int k = 0; k < n; ++k)
                    if (ids[k] == a)
                        ids[k] = b;
            }
            for (int k = shortest; k + 1 < n; ++k)
            {
                ids[k] = ids[k + 1];
                lengths[k] = lengths[k + 1];
            }
            --n;
        }
        RemovePolyBySwap(i);
    }

    // Repeated vertices: a vertex equal to the next one is taken out.
    for (size_t i = 0; i < m_Polys.size();)
    {
        Poly& poly = m_Polys[i];
        int n = poly.m_VertexCount;
        for (int j = 0; j < n && n > 1;)
        {
            const int next = (j + 1) % n;
            if (poly.m_VertexIDs[j] != poly.m_VertexIDs[next])
            {
                ++j;
                continue;
            }
            for (int k = next; k + 1 < n; ++k)
            {
                poly.m_VertexIDs[k] = poly.m_VertexIDs[k + 1];
                poly.m_Neighbours[k] = poly.m_Neighbours[k + 1];
            }
            --n;
            // When j is the last vertex, next is 0 and the removal shifts j's own entry down. With
            // 5, 7, 9, 5 the front 5 goes, leaving 7, 9, 5 with j at 2.
            if (next < j)
                --j;
        }
        poly.m_VertexCount = uint8_t(n);
        if (n < 3)
            RemovePolyBySwap(i);
        else
            ++i;
    }

    // Vertices in the order the polygons first use them; unused ones are dropped.
    dynamic_array<int32_t> remap(kMemTempAlloc);
    // Must follow both removals, so that vertices of dropped polygons are not carried over. A
    // polygon 4, 2, 7 that comes first is renumbered 0, 1, 2.
    remap.resize_initialized(m_Vertices.size(), -1);
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    vertices.reserve(m_Vertices.size());
    for (Poly& poly : m_Polys)
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            int32_t& to = remap[poly.m_VertexIDs[k]];
            if (to == -1)
            {
                to = int32_t(vertices.size());
                vertices.push_back(m_Vertices[poly.m_VertexIDs[k]]);
            }
            poly.m_VertexIDs[k] = uint16_t(to);
        }
    m_Vertices.swap(vertices);

    // Neighbours: every edge a -> b with a < b is a record chained under a; its twin b -> a
    // (b < a) finds it in b's chain.
    struct EdgeRecord
    {
        uint16_t a, b;
        uint16_t poly[2];
        uint8_t edge[2];
        int32_t next;
    };
    dynamic_array<EdgeRecord> edges(kMemTempAlloc);
    dynamic_array<int32_t> heads(kMemTempAlloc);
    heads.resize_initialized(m_Vertices.size(), -1);
    for (size_t p = 0; p < m_Polys.size(); ++p)
    {
        const Poly& poly = m_Polys[p];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const uint16_t a = poly.m_VertexIDs[k];
            const uint16_t b = poly.m_VertexIDs[(k + 1) % poly.m_VertexCount];
            if (a < b)
            {
                edges.push_back(EdgeRecord{a, b, {uint16_t(p), kNoEdgePolygon}, {uint8_t(k), 0}, heads[a]});
                heads[a] = int32_t(edges.size() - 1);
            }
        }
    }
    // Needs its own loop after the first: a twin may belong to an earlier polygon than the record
    // it looks for.
    for (size_t p = 0; p < m_Polys.size(); ++p)
    {
        const Poly& poly = m_Polys[p];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const uint16_t a = poly.m_VertexIDs[k];
            const uint16_t b = poly.m_VertexIDs[(k + 1) % poly.m_VertexCount];
            if (b >= a)
                continue;
            for (int32_t e = heads[b]; e != -1; e = edges[size_t(e)].next)
            {
                if (edges[size_t(e)].b == a)
                {
                    edges[size_t(e)].poly[1] = uint16_t(p);
                    edges[size_t(e)].edge[1] = uint8_t(k);
                    break;
                }
            }
        }
    }
    for (const EdgeRecord& e : edges)
    {
        // No twin was found, so the edge is on the border and its neighbour entry is left alone.
        if (e.poly[1] == kNoEdgePolygon)
            continue;
        // Neighbours are stored as index plus one, so polygon 0 is written as 1 and 0 stays free
        // for none.
        m_Polys[e.poly[0]].m_Neighbours[e.edge[0]] = uint16_t(e.poly[1] + 1);
        m_Polys[e.poly[1]].m_Neighbours[e.edge[1]] = uint16_t(e.poly[0] + 1);
    }
}

void DynamicMesh::MergePolygons()
{
    for (size_t i = 0; i < m_Polys.size(); ++i)
    {
        Shape current;
        GetPositions(m_Polys[i], current);
        for (size_t j = m_Polys.size() - 1; j > i && current.m_Count < kMaxPolyVerts; --j)
        {
            // Only polygons with the same value are joined, since m_Data can hold just one for the
            // result.
            if (m_Data[j] != m_Data[i])
                continue;
            Shape other;
            GetPositions(m_Polys[j], other);
            Shape merged;
            if (!MergeCarvePolygons(current, other, merged))
                continue;
            current = merged;
            m_Polys.erase(m_Polys.begin() + j);
            m_Data.erase(m_Data.begin() + j);
        }
        // Each polygon is written anew, merged or not, so all end with status 1 and no neighbours.
        // Vertices that merging leaves unused stay until FindNeighbors drops them.
        Poly& poly = m_Polys[i];
        std::memset(&poly, 0, sizeof(poly));
        poly.m_VertexCount = uint8_t(current.m_Count);
        poly.m_Status = 1;
        for (int k = 0; k < current.m_Count; ++k)
            poly.m_VertexIDs[k] = uint16_t(FindOrAddVertex(current.m_Verts[k]));
    }
}
