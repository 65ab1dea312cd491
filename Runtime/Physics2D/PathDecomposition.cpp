/*
 * Each usable path is mapped, thinned and given to libtess2 as one contour. The triangles that
 * come back are joined into larger convex pieces, and each piece is thinned again, checked and
 * made into a Box2D shape. Vertices travel as indices into one shared array, so two triangles are
 * neighbours when one holds the edge a to b and the other b to a. This needs the pieces to run
 * counter-clockwise, which the merge sets up before it looks for neighbours.
 */
#include "Runtime/Physics2D/PathDecomposition.h"

#include "External/libtess2/tesselator.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/PolygonValidation.h"

#include <cmath>
#include <map>
#include <utility>

namespace
{
// The square of 0.0025: points this close or closer count as one.
const float kPointWeldSquared = 6.25e-6f;
// The float nearest to 1000000 squared, compared with squared lengths to spare the square root.
const float kMaxSquaredLength = 999999995904.0f;
// Also the size of the fixed arrays a piece is copied into, so the limit given to the merge must
// not exceed it.
const int   kMaxPieceVertices = 8;

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line: (0, 0), (1, 0),
// (0, 1) gives 1.
float Cross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool IsConvex(const std::vector<Vector2f>& points, const std::vector<int>& piece)
{
    const size_t n = piece.size();
    // A zero turn passes, so a vertex in the middle of a straight side does not stop a merge.
    for (size_t i = 0; i < n; ++i)
        if (Cross(points[piece[i]], points[piece[(i + 1) % n]], points[piece[(i + 2) % n]]) < 0.0f)
            return false;
    return true;
}

// p holds the edge u -> v at position i, q the edge v -> u at position j: p from v round to u,
// then q's vertices between u and v.
std::vector<int> Join(const std::vector<int>& p, size_t i, const std::vector<int>& q, size_t j)
{
    // For a square, p = 0 1 2 with i = 2 and q = 0 2 3 with j = 0 share the edge between 2 and 0:
    // the first loop gives 0 1 2, the second adds 3.
    std::vector<int> joined;
    for (size_t k = 1; k <= p.size(); ++k)
        joined.push_back(p[(i + k) % p.size()]);
    for (size_t k = 2; k < q.size(); ++k)
        joined.push_back(q[(j + k) % q.size()]);
    return joined;
}
}

std::vector<std::vector<int>> MergeConvexPieces(const std::vector<Vector2f>& points, const std::vector<int>& triangles,
                                                int maxVertices)
{
    std::vector<std::vector<int>> pieces;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        std::vector<int> piece = {triangles[t], triangles[t + 1], triangles[t + 2]};
        if (Cross(points[piece[0]], points[piece[1]], points[piece[2]]) < 0.0f)
            std::swap(piece[1], piece[2]);
        pieces.push_back(piece);
    }
    // Merged pieces are only marked dead, as erasing them would shift the indices that owner
    // holds.
    std::vector<bool> alive(pieces.size(), true);
    std::map<std::pair<int, int>, size_t> owner;    // directed edge -> piece
    auto link = [&](size_t index, bool add) {
        const std::vector<int>& piece = pieces[index];
        for (size_t k = 0; k < piece.size(); ++k)
        {
            const std::pair<int, int> edge(piece[k], piece[(k + 1) % piece.size()]);
            if (add)
                owner[edge] = index;
            else
                owner.erase(edge);
        }
    };
    for (size_t index = 0; index < pieces.size(); ++index)
        link(index, true);

    bool merged = true;
    // A merge ends the turn of p, so its further neighbours wait for the next pass. Each merge
    // uses up one piece, so the passes come to an end.
    while (merged)
    {
        merged = false;
        for (size_t p = 0; p < pieces.size(); ++p)
        {
            if (!alive[p])
                continue;
            for (size_t i = 0; i < pieces[p].size(); ++i)
            {
                const int u = pieces[p][i];
                const int v = pieces[p][(i + 1) % pieces[p].size()];
                const auto other = owner.find(std::make_pair(v, u));
                if (other == owner.end() || other->second == p || !alive[other->second])
                    continue;
                // Copied out here, because unlinking q erases the map entry that other points to.
                const size_t q = other->second;
                // The two shared vertices are counted in both pieces: two triangles give 3 + 3 - 2
                // = 4.
                if (int(pieces[p].size() + pieces[q].size()) - 2 > maxVertices)
                    continue;
                size_t j = 0;
                // The search ends without a bound because owner named q as the holder of the edge
                // v to u.
                while (pieces[q][j] != v)
                    ++j;
                std::vector<int> joined = Join(pieces[p], i, pieces[q], j);
                if (!IsConvex(points, joined))
                    continue;
                // Both pieces are unlinked while pieces[p] still has its old outline. The shared
                // edge then stays out of the map, and the outer edges of q are linked again as
                // edges of p.
                link(p, false);
                link(q, false);
                alive[q] = false;
                pieces[p] = std::move(joined);
                link(p, true);
                merged = true;
                // The position i belongs to the outline just replaced, so the scan of p stops
                // here.
                break;
            }
        }
    }
    std::vector<std::vector<int>> result;
    for (size_t p = 0; p < pieces.size(); ++p)
        if (alive[p])
            result.push_back(pieces[p]);
    return result;
}

DecomposedPaths DecomposePaths(const Polygon2D& polygon, const Vector2f& offset, const Matrix4x4f& matrix, float radius)
{
    DecomposedPaths result;
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return result;
    int contours = 0;
    std::vector<Vector2f> mapped;
    for (int p = 0; p < polygon.GetPathCount(); ++p)
    {
        const Polygon2D::TPath& path = polygon.GetPath(p);
        if (path.size() < 3)
            continue;
        mapped.clear();
        bool usable = true;
        for (const Vector2f& point : path)
        {
            const Vector3f m = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
            // One bad point drops the whole path. Depth counts towards the length although only x
            // and y are kept.
            if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z) ||
                m.x * m.x + m.y * m.y + m.z * m.z > kMaxSquaredLength)
            {
                usable = false;
                break;
            }
            const Vector2f kept(m.x, m.y);
            if (!mapped.empty())
            {
                // Measured from the last kept point: of x = 0, 0.002 and 0.004 the second is
                // skipped and the third kept.
                const Vector2f d = kept - mapped.back();
                if (d.x * d.x + d.y * d.y <= kPointWeldSquared)
                    continue;
            }
            mapped.push_back(kept);
        }
        // Counted again, as welding may have left fewer than three points.
        if (!usable || mapped.size() < 3)
            continue;
        // libtess2 copies the points into its own mesh, so mapped can be filled again for the next
        // path.
        tessAddContour(tess, 2, mapped.data(), int(sizeof(Vector2f)), int(mapped.size()));
        ++contours;
    }
    // With odd winding an area covered by two paths is left empty, just like a hole. With no
    // contour or a failed run the result has no shapes and droppedPieces stays false.
    if (contours == 0 || tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr) == 0)
    {
        tessDeleteTess(tess);
        return result;
    }
    // The vertex and index arrays belong to tess, so both are copied before it is deleted.
    std::vector<Vector2f> vertices(size_t(tessGetVertexCount(tess)));
    const TESSreal* coords = tessGetVertices(tess);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = Vector2f(coords[i * 2], coords[i * 2 + 1]);
    const TESSindex* elements = tessGetElements(tess);
    std::vector<int> triangles(elements, elements + tessGetElementCount(tess) * 3);
    tessDeleteTess(tess);

    for (const std::vector<int>& piece : MergeConvexPieces(vertices, triangles, kMaxPieceVertices))
    {
        Vector2f points[kMaxPieceVertices];
        int count = 0;
        for (const int index : piece)
        {
            if (index < 0)
                break;
            const Vector2f point = vertices[size_t(index)];
            // The tessellator adds vertices where edges cross, and these can lie very close to
            // others, so the points are welded a second time.
            if (count > 0)
            {
                const Vector2f d = point - points[count - 1];
                if (d.x * d.x + d.y * d.y <= kPointWeldSquared)
                    continue;
            }
            points[count++] = point;
        }
        // A dropped piece does not undo the others: the shapes made so far stay, and the flag
        // tells the caller that part of the area is not covered.
        if (count < 3 || !IsValidPolygon(points, count))
        {
            result.droppedPieces = true;
            continue;
        }
        b2Vec2 shapePoints[kMaxPieceVertices];
        for (int i = 0; i < count; ++i)
            shapePoints[i] = b2Vec2(points[i].x, points[i].y);
        result.shapes.emplace_back();
        Box2DAdapter::SetPolygon(result.shapes.back(), shapePoints, count, radius);
    }
    return result;
}
