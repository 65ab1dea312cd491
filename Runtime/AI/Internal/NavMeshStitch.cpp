/*
 * Finds which polygons of two tiles meet along a shared border and records the links from one tile
 * to the other. ConnectExtLinks walks the border edges of its tile, takes a height profile of each
 * with GetEdgeDetailProfile and hands it to FindConnectingPolys, which profiles the target's edges
 * on the opposite side in the same way. Both profiles are flattened by ProjectProfile into pairs
 * ordered along the border, the form ProfilesOverlap needs to compare them. The overlap found
 * comes back as a world-space range and is stored in the link as a byte fraction of the edge.
 */
#include "Runtime/AI/Internal/NavMeshStitch.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kOnEdgeSqr = 0.0001f;
// Fractions of the edge length, not distances: a detail vertex this near an end would duplicate a
// corner that the profile already holds.
const float kMinEdgeT = 0.0001f;
const float kMaxEdgeT = 0.9999f;
// Serves both as the largest gap between two border lines and as the margin cut from each end of a
// segment overlap.
const float kBorderTolerance = 0.01f;

// Squared distance in all three axes, so height counts. Clamping t keeps the nearest point on the
// segment, and a zero-length segment measures to a.
float SqrDistancePointSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float d = Dot(ab, ab);
    float t = d > 0.0f ? Dot(p - a, ab) / d : 0.0f;
    t = std::min(std::max(t, 0.0f), 1.0f);
    return SqrMagnitude(a + ab * t - p);
}

int BorderAxis(int side)     // 0 x, 2 z: the coordinate that is constant along a border of that side
{
    return side == 0 || side == 4 ? 0 : 2;
}
}

void ProjectProfile(const Vector3f* points, int count, int side, float* projected)
{
    const bool alongZ = side == 0 || side == 4;
    const bool alongX = side == 2 || side == 6;
    if (!alongZ && !alongX)
    {
        // With every u at 0, the margin leaves ProfilesOverlap no interval, so edges on these
        // sides never match.
        std::fill(projected, projected + 2 * count, 0.0f);
        return;
    }
    const int axis = alongZ ? 2 : 0;
    // Callers read the first pair as the lowest u and the last as the highest, so an edge running
    // from z 10 to z 5 has to be turned round.
    const bool reverse = count > 0 && !(points[count - 1][axis] > points[0][axis]);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = points[reverse ? count - 1 - i : i];
        projected[2 * i] = p[axis];
        projected[2 * i + 1] = p.y;
    }
}

// The result never has fewer than two points, whatever the capacity, so points needs room for at
// least two.
NavMeshStatus GetEdgeDetailProfile(const NavMeshTile& tile, int poly, int edge, Vector3f* points, int* count, int capacity)
{
    const NavMeshPoly& p = tile.polys[poly];
    const Vector3f& va = tile.verts[p.verts[edge]];
    const Vector3f& vb = tile.verts[p.verts[(edge + 1) % p.vertCount]];
    const float dx = vb.x - va.x, dz = vb.z - va.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    const float inv = len > 0.0f ? 1.0f / len : 0.0f;

    float ts[kNavMeshProfileWorkPoints];
    Vector3f work[kNavMeshProfileWorkPoints];
    int n = 2;
    ts[0] = 0.0f;
    work[0] = va;
    ts[1] = 1.0f;
    work[1] = vb;
    const NavMeshDetailMesh& mesh = tile.detailMeshes[poly];
    // Stopping at the full work array also leaves room for the one-slot shift of the insertion
    // below.
    for (unsigned i = 0; i < mesh.vertCount && n < kNavMeshProfileWorkPoints; ++i)
    {
        const Vector3f& v = tile.detailVerts[mesh.vertBase + i];
        float along = 0.0f;
        if (DistancePtSegSqr2D(v, va, vb, &along) >= kOnEdgeSqr)
            continue;
        // Position along the edge as a fraction of its x-z length. On a zero-length edge inv is 0,
        // so t is 0 and the vertex is skipped, leaving just the two corners.
        const float t = std::sqrt((v.x - va.x) * (v.x - va.x) + (v.z - va.z) * (v.z - va.z)) * inv;
        if (t < kMinEdgeT || t > kMaxEdgeT)
            continue;
        // Detail vertices come in no assumed order; inserting by t keeps ts and work sorted in
        // step, with the corners at the ends.
        int at = 0;
        while (at < n && ts[at] < t)
            ++at;
        std::copy_backward(ts + at, ts + n, ts + n + 1);
        std::copy_backward(work + at, work + n, work + n + 1);
        ts[at] = t;
        work[at] = v;
        ++n;
    }
    while (n > std::max(capacity, 2))
    {
        // Candidates run from 1 to n - 2, so the corners are never dropped. Distances are taken
        // afresh in each round because a removal changes the neighbours' chord.
        int best = 1;
        float bestDistance = SqrDistancePointSegment(work[1], work[0], work[2]);
        for (int i = 2; i < n - 1; ++i)
        {
            const float d = SqrDistancePointSegment(work[i], work[i - 1], work[i + 1]);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = i;
            }
        }
        std::copy(work + best + 1, work + n, work + best);
        --n;
    }
    std::copy(work, work + n, points);
    *count = n;
    return kNavMeshSuccess;
}

// Expects both profiles ordered by growing u, as ProjectProfile leaves them. A profile with fewer
// than two points has no segment and gives false.
bool ProfilesOverlap(const float* a, int countA, const float* b, int countB, float margin, float halfCell)
{
    const float limit = (2.0f * halfCell) * (2.0f * halfCell);
    for (int i = 0; i + 1 < countA; ++i)
        for (int j = 0; j + 1 < countB; ++j)
        {
            const float* a0 = a + 2 * i;
            const float* a1 = a0 + 2;
            const float* b0 = b + 2 * j;
            const float* b1 = b0 + 2;
            const float lo = std::max(a0[0], b0[0]) + margin;
            const float hi = std::min(a1[0], b1[0]) - margin;
            if (lo > hi)
                continue;
            // lo <= hi with a positive margin leaves both segments longer than 2 * margin.
            const float slopeA = (a1[1] - a0[1]) / (a1[0] - a0[0]);
            const float slopeB = (b1[1] - b0[1]) / (b1[0] - b0[0]);
            const float offsetA = a0[1] - slopeA * a0[0];
            const float offsetB = b0[1] - slopeB * b0[0];
            // The height difference of two straight segments is linear in u, so its two end values
            // decide: opposite signs mean a crossing, otherwise the smallest gap is at an end.
            // With A flat at 0 and B rising from -1 to 3 over u 0..10, the values are -0.996 at
            // 0.01 and 2.996 at 9.99, hence a crossing.
            const float dLo = (slopeB * lo + offsetB) - (slopeA * lo + offsetA);
            const float dHi = (slopeB * hi + offsetB) - (slopeA * hi + offsetA);
            if (dLo * dHi < 0.0f || dLo * dLo <= limit || dHi * dHi <= limit)
                return true;
        }
    return false;
}

// Here side is the target's side, not the one the profile came from. Returns the number of matches
// stored; those beyond capacity are left out.
int NavMesh::FindConnectingPolys(const Vector3f* profile, int count, const NavMeshTile* target, int side, NavMeshPolyRef* refs,
                                 float* ranges, int capacity) const
{
    if (count < 2 || target == nullptr || target->header == nullptr)
        return 0;
    float a[2 * kNavMeshProfilePoints];
    ProjectProfile(profile, count, side, a);
    const int axis = BorderAxis(side);
    const float c = profile[0][axis];
    const uint16_t code = uint16_t(kNavMeshExternalLink | side);
    const NavMeshPolyRef base = GetPolyRefBase(target);
    int found = 0;
    for (int i = 0; i < target->header->polyCount; ++i)
    {
        const NavMeshPoly& poly = target->polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            // The neighbour code must equal the flag plus this exact side, and the edge must lie
            // on the same border line as the profile's first point.
            if (poly.neis[j] != code || std::fabs(target->verts[poly.verts[j]][axis] - c) > kBorderTolerance)
                continue;
            Vector3f points[kNavMeshProfilePoints];
            int n = 0;
            GetEdgeDetailProfile(*target, i, j, points, &n, kNavMeshProfilePoints);
            float b[2 * kNavMeshProfilePoints];
            ProjectProfile(points, n, side, b);
            if (!ProfilesOverlap(a, count, b, n, kBorderTolerance, m_Params.cellSize * 0.5f))
                continue;
            if (found < capacity)
            {
                refs[found] = base | NavMeshPolyRef(i);
                // Intersection of the two whole profiles along the border, without the margin: z
                // 0..5 against z 0..10 gives 0..5.
                ranges[2 * found] = std::max(a[0], b[0]);
                ranges[2 * found + 1] = std::min(a[2 * (count - 1)], b[2 * (n - 1)]);
                ++found;
            }
            // A polygon is reported once at most, for its first matching edge.
            break;
        }
    }
    return found;
}

// Adds links to the polygons of tileIndex only; the way back takes another call with the tiles'
// roles exchanged. A side of -1 takes every border edge, and tiles of different surfaces are left
// unlinked.
void NavMesh::ConnectExtLinks(int32_t tileIndex, const NavMeshTile* target, int side)
{
    NavMeshTile& tile = m_Tiles[tileIndex];
    if (target == nullptr || tile.surfaceID != target->surfaceID)
        return;
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        const NavMeshPoly& poly = tile.polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t nei = poly.neis[j];
            if ((nei & kNavMeshExternalLink) == 0 || (side != -1 && (nei & 0xFF) != side))
                continue;
            const int dir = nei & 0xFF;
            const Vector3f& va = tile.verts[poly.verts[j]];
            const Vector3f& vb = tile.verts[poly.verts[(j + 1) % poly.vertCount]];
            Vector3f profile[kNavMeshProfilePoints];
            int count = 0;
            GetEdgeDetailProfile(tile, i, j, profile, &count, kNavMeshProfilePoints);
            NavMeshPolyRef refs[kNavMeshMaxConnectingPolys];
            float ranges[2 * kNavMeshMaxConnectingPolys];
            // Sides are numbered round the tile in eight steps, so adding 4 modulo 8 gives the
            // facing one: 0 becomes 4 and 6 becomes 2.
            const int found = FindConnectingPolys(profile, count, target, (dir + 4) & 7, refs, ranges, kNavMeshMaxConnectingPolys);
            for (int k = 0; k < found; ++k)
            {
                uint8_t bmin = 0, bmax = 255;
                const bool alongZ = dir == 0 || dir == 4;
                if (alongZ || dir == 2 || dir == 6)
                {
                    const int axis = alongZ ? 2 : 0;
                    const float d = vb[axis] - va[axis];
                    // Fractions run from the edge's first vertex to its second, the direction
                    // LinkCoversExit interpolates in. For an edge from z 10 to z 5 and a range of
                    // 5..10, t0 is 1 and t1 is 0, hence the swap.
                    float t0 = d != 0.0f ? (ranges[2 * k] - va[axis]) / d : 0.0f;
                    float t1 = d != 0.0f ? (ranges[2 * k + 1] - va[axis]) / d : 1.0f;
                    if (t0 > t1)
                        std::swap(t0, t1);
                    // Clamping keeps the value within what a byte can hold before the cast, which
                    // truncates: a range of 2.5..7.5 on an edge from 0 to 10 is stored as 63 and
                    // 191.
                    bmin = uint8_t(std::min(std::max(t0, 0.0f), 1.0f) * 255.0f);
                    bmax = uint8_t(std::min(std::max(t1, 0.0f), 1.0f) * 255.0f);
                }
                PushLink(m_Tiles[tileIndex], i, refs[k], uint8_t(j), uint8_t(dir), bmin, bmax);
            }
        }
    }
}
