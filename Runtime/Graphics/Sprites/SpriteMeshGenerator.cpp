/*
 * Builds a sprite's triangle mesh from the alpha of its pixels. MakeShape marks the corners of
 * opaque pixels in two equal masks, traces and erases one outline after another from the working
 * mask, fits lines to each, then simplifies and rounds the resulting paths. Decompose later feeds
 * those paths to libtess2 and merges the triangle corners into an indexed vertex list, so it needs
 * MakeShape to have filled m_Paths. Winding links the stages: outer outlines and holes run in
 * opposite directions, which steers both the outward offset and the tessellator's fill rule.
 */
#include "Runtime/Graphics/Sprites/SpriteMeshGenerator.h"

#include "External/libtess2/tesselator.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeometry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

static const ProfilerInformation gTraceShapeMarker("SpriteMeshGenerator.TraceShape", kProfilerRender);
static const ProfilerInformation gSimplifyMarker("SpriteMeshGenerator.Simplify", kProfilerRender);
static const ProfilerInformation gDecomposeMarker("SpriteMeshGenerator.Decompose", kProfilerRender);

// ---- geometry helpers ----

Vector2f SpriteEdgeNormal(const SpriteMeshGenerator::Vertex& a, const SpriteMeshGenerator::Vertex& b)
{
    // The edge turned by a quarter: from (0, 0) to (4, 0) it gives (0, -1). Reversing the edge
    // flips the normal, so the outline's direction decides which side is outside.
    const Vector2f n(b.y - a.y, a.x - b.x);
    const float length = Magnitude(n);
    return length > 1e-5f ? n / length : Vector2f(0, 0);
}

// Averages the normals of the two edges that meet at the point, with neighbours wrapping round the
// ring. The list must not be empty. Where the edges fold back on themselves the normals cancel and
// the result is zero.
Vector2f SpriteVertexNormal(const SpriteMeshGenerator::Vertices& points, size_t i)
{
    const size_t n = points.size();
    const SpriteMeshGenerator::Vertex& previous = points[(i + n - 1) % n];
    const SpriteMeshGenerator::Vertex& next = points[(i + 1) % n];
    const Vector2f sum = SpriteEdgeNormal(previous, points[i]) + SpriteEdgeNormal(points[i], next);
    const float length = Magnitude(sum);
    return length > 1e-5f ? sum / length : Vector2f(0, 0);
}

float SpriteRoundToPixel(float v)
{
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(float(double(v) + 0.5));
}

namespace
{
typedef SpriteMeshGenerator::Vertex Vertex;
typedef SpriteMeshGenerator::Vertices Vertices;

bool OnSegment(const Vertex& p, const Vertex& a, const Vertex& b)
{
    return DistancePointSegment2D(Vector2f(p.x, p.y), Vector2f(a.x, a.y), Vector2f(b.x, b.y)) <= 1e-4f;
}
}

void RemoveCollinearPoints(Vertices& points)
{
    size_t i = 0;
    while (i + 2 < points.size())
    {
        // After an erase, i stays put so that the new middle point is tested against the same
        // start. In (0,0), (1,0), (2,0), (2,2) the point (1,0) goes. A repeated point has distance
        // 0 and goes too.
        if (OnSegment(points[i + 1], points[i], points[i + 2]))
            points.erase(points.begin() + i + 1);
        else
            ++i;
    }
    // The loop treats the list as open, so the first and the last point, where the ring closes,
    // need tests of their own.
    if (points.size() >= 3 && OnSegment(points[0], points.back(), points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && OnSegment(points.back(), points[points.size() - 2], points[0]))
        points.pop_back();
}

// ---- masks ----

void SpriteMeshGenerator::Mask::Build(const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, int extrude)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Bits stand for pixel corners, not pixels, hence one more in each direction.
    m_Width = width + 1;
    m_Height = height + 1;
    const size_t corners = size_t(m_Width) * size_t(m_Height);
    m_Bits.resize_initialized((corners + 31) / 32, 0u);
    std::fill(m_Bits.begin(), m_Bits.end(), 0u);
    if (pixels == nullptr || width == 0 || height == 0)
        return;

    const size_t count = size_t(width) * size_t(height);
    dynamic_array<uint32_t> distance(count, kMemTempAlloc);
    // More than the largest step distance between two pixels, (width - 1) + (height - 1), so any
    // opaque pixel's distance replaces it.
    const uint32_t far = uint32_t(width) + uint32_t(height);
    for (size_t i = 0; i < count; ++i)
        distance[i] = pixels[i].a > alphaTolerance ? 0u : far;
    // Two sweeps find each pixel's distance to the nearest opaque one in horizontal and vertical
    // steps: the first carries it right and down, the second left and up. An opaque pixel second
    // in a row of four gives 1, 0, 1, 2, so an extrude of 1 takes in the first three.
    if (extrude != 0)
    {
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
            {
                uint32_t& d = distance[size_t(i) * width + j];
                if (i > 0)
                    d = std::min(d, distance[size_t(i - 1) * width + j] + 1);
                if (j > 0)
                    d = std::min(d, distance[size_t(i) * width + j - 1] + 1);
            }
        for (int i = height - 1; i >= 0; --i)
            for (int j = width - 1; j >= 0; --j)
            {
                uint32_t& d = distance[size_t(i) * width + j];
                if (i < height - 1)
                    d = std::min(d, distance[size_t(i + 1) * width + j] + 1);
                if (j < width - 1)
                    d = std::min(d, distance[size_t(i) * width + j + 1] + 1);
            }
    }
    const uint32_t limit = uint32_t(std::max(extrude, 0));
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (distance[size_t(i) * width + j] <= limit)
                for (int c = 0; c < 4; ++c)
                {
                    // The low bit of c picks the column and the high bit the row. In a picture 4
                    // wide (5 corners per row), pixel (2, 1) sets bits 7, 8, 12 and 13.
                    const uint32_t bit = uint32_t(j + (c & 1) + (i + (c >> 1)) * m_Width);
                    m_Bits[bit >> 5] |= 1u << (bit & 31);
                }
}

bool SpriteMeshGenerator::Mask::FindFirst(int& x, int& y) const
{
    const uint32_t corners = uint32_t(m_Width) * uint32_t(m_Height);
    for (size_t word = 0; word < m_Bits.size(); ++word)
        if (m_Bits[word] != 0)
        {
            // The lowest set bit is the corner in the lowest row and, within it, the lowest
            // column. TraceOutline relies on this: nothing set lies directly to its left.
            const uint32_t bit = uint32_t(word * 32) + uint32_t(__builtin_ctz(m_Bits[word]));
            if (bit >= corners)
                return false;
            x = int(bit % uint32_t(m_Width));
            y = int(bit / uint32_t(m_Width));
            return true;
        }
    return false;
}

// ---- paths ----

void SpriteMeshGenerator::Path::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // The bounds are clamped to the size, so they must follow a change of it.
    ComputeBounds();
}

namespace
{
float ClampBound(float v, float limit)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > limit ? limit : v;
}
}

void SpriteMeshGenerator::Path::ComputeBounds()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const Vertex& p : m_Points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The outline offset can push points past the picture's edge; the clamp keeps the stored
    // bounds inside it while the points stay where they are.
    m_MinX = ClampBound(minX, float(m_Width));
    m_MaxX = ClampBound(maxX, float(m_Width));
    m_MinY = ClampBound(minY, float(m_Height));
    m_MaxY = ClampBound(maxY, float(m_Height));
}

// ---- tracing ----

namespace
{
struct Corner
{
    int x, y;
    bool operator==(const Corner& c) const { return x == c.x && y == c.y; }
};

// The eight steps in rotating order, with opposite steps four apart. DirectionCode's table and the
// search in TraceOutline depend on this order.
const Corner kNeighbours[8] = { {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1} };

int Sign(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Direction code of (dx, dy): one more than the neighbour index of a unit step; -1 for no direction.
int DirectionCode(float dx, float dy)
{
    // Codes count modulo 8: (-1, 0) is neighbour 0 and gives 1, while (-1, 1) is neighbour 7 and
    // gives 0. Used as a start index, the code therefore names the neighbour just after the given
    // direction.
    static const int kCodes[3][3] = {   // [sign dx + 1][1 - sign dy]
        { 0, 1, 2 },
        { 7, -1, 3 },
        { 6, 5, 4 },
    };
    return kCodes[Sign(dx) + 1][1 - Sign(dy)];
}

struct TracedOutline
{
    std::vector<Corner> points;
    int sign;
    // Signed by the walking direction, in pixels; MakeShape reads the direction from it.
    double area;
};

// Clears the region enclosed by one traced outline from the working mask (parity fill row by row
// against the start column) and the outline's own corners.
void InvertTracedRegion(SpriteMeshGenerator::Mask& mask, const std::vector<Corner>& q)
{
    const size_t n = q.size();
    const int xref = q[0].x;
    // The outline is a ring, so the row before the first point is that of the last.
    int previousRow = q[n - 1].y;
    for (size_t i = 0; i < n; ++i)
    {
        int anchor = q[i].x;
        const int row = q[i].y;
        // Folds a horizontal run into one crossing. The anchor moves right only when the walk came
        // from a smaller row and left only when it came from a larger one.
        while (i + 1 < n && q[i + 1].y == row)
        {
            if (anchor < q[i + 1].x && previousRow < row)
                anchor = q[i + 1].x;
            if (anchor > q[i + 1].x && row < previousRow)
                anchor = q[i + 1].x;
            ++i;
        }
        // A walk that returns to the row it came from only touches this row. Toggling twice
        // cancels out and keeps the parity right. For a 3 by 3 block of corners, the bottom row
        // toggles twice and the middle row once.
        const int passes = (i + 1 < n && row != previousRow && q[i + 1].y == previousRow) ? 2 : 1;
        if (row >= 0 && row < mask.GetHeight())
            for (int pass = 0; pass < passes; ++pass)
                for (int x = std::max(std::min(anchor, xref), 0); x < std::max(anchor, xref) && x < mask.GetWidth(); ++x)
                    mask.Toggle(x, row);
        previousRow = row;
    }
    // The fill leaves out its right end, so border corners are cleared directly. The start corner
    // is among them, so the next FindFirst can't return it again.
    for (const Corner& c : q)
        if (mask.Contains(c.x, c.y))
            mask.Clear(c.x, c.y);
}

// Traces the next outline of the working mask; false when no set corner is left.
bool TraceOutline(SpriteMeshGenerator::Mask& working, const SpriteMeshGenerator::Mask& reference, TracedOutline& outline)
{
    outline.points.clear();
    Corner start;
    if (!working.FindFirst(start.x, start.y))
        return false;
    Corner current = start;
    // The corner left of the start is known to be unset, so the walk can begin as if it had come
    // from there.
    Corner previous = { start.x - 1, start.y };
    // Toggling an outer region also sets the unset corners inside it, so holes turn up in the
    // working mask later. The reference mask is never toggled: a start that is unset there belongs
    // to a hole.
    outline.sign = reference.Get(start.x, start.y) ? SpriteMeshGenerator::kOuterSign : SpriteMeshGenerator::kHoleSign;
    double area = 0;
    // A walk visits each (corner, direction) state at most once before it closes.
    const size_t maxSteps = size_t(working.GetWidth()) * size_t(working.GetHeight()) * 8 + 8;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        outline.points.push_back(current);
        const int first = DirectionCode(float(previous.x - current.x), float(previous.y - current.y));
        bool found = false;
        Corner next = current;
        // The search begins just after the previous corner, which makes that corner the last
        // choice. At a dead end the walk therefore goes back the way it came.
        for (int k = 0; k < 8 && !found; ++k)
        {
            const Corner& offset = kNeighbours[(first + k) & 7];
            next = { current.x + offset.x, current.y + offset.y };
            found = working.Contains(next.x, next.y) && working.Get(next.x, next.y);
        }
        // A lone corner has no set neighbour and remains an outline of one point with area 0.
        if (!found)
            break;
        // One term of the shoelace sum. Walking (0,0), (2,0), (2,2), (0,2) adds up to +4, and the
        // other way round to -4.
        area += (double(next.y) * current.x - double(next.x) * current.y) * 0.5;
        previous = current;
        current = next;
        if (current == start)
            break;
    }
    InvertTracedRegion(working, outline.points);
    outline.area = area;
    return true;
}

// ---- fitting ----

// Splits the outline between corners b and e at the points farthest from their chord until every
// point lies within half a pixel of it, appending the kept indices (e last).
void SplitRun(const std::vector<Corner>& p, size_t b, size_t e, std::vector<size_t>& kept)
{
    const size_t n = p.size();
    std::vector<std::pair<size_t, size_t> > pending(1, std::make_pair(b, e));
    while (!pending.empty())
    {
        const size_t from = pending.back().first, to = pending.back().second;
        pending.pop_back();
        // Neighbouring points have nothing between them. The start is left out because the run
        // before it has already added it as its end.
        if (to == from || to == (from + 1) % n)
        {
            kept.push_back(to);
            continue;
        }
        // The line through both ends, not normalised: the value below is the distance times the
        // chord's length, which saves a square root.
        const float la = float(p[from].y - p[to].y);
        const float lb = float(p[to].x - p[from].x);
        const float lc = -(la * p[from].x + lb * p[from].y);
        size_t farthest = from;
        float largest = -1.0f;
        for (size_t i = from;; i = (i + 1) % n)
        {
            const float d = std::fabs(la * p[i].x + lb * p[i].y + lc);
            if (d > largest)
            {
                largest = d;
                farthest = i;
            }
            if (i == to)
                break;
        }
        // Dividing by the larger of the two makes this a deviation along the x or y axis. For the
        // steps (0,0), (1,0), (2,1), (3,1), (4,2) the largest value is 2 and the limit is 0.5 * 4
        // = 2, so one line covers them.
        if (largest <= 0.5f * std::max(std::fabs(la), std::fabs(lb)))
        {
            kept.push_back(to);
            continue;
        }
        // The first half is pushed last and so handled first, which keeps the indices in outline
        // order.
        pending.push_back(std::make_pair(farthest, to));
        pending.push_back(std::make_pair(from, farthest));
    }
}

// Fits lines to a traced outline (runs of at most three neighbouring directions, split at the
// farthest points) and pushes the result outwards by offset.
void FitLines(const std::vector<Corner>& p, float offset, Vertices& out)
{
    out.clear();
    const size_t n = p.size();
    if (n < 3)
    {
        for (const Corner& c : p)
            out.push_back(Vertex::At(float(c.x), float(c.y)));
        return;
    }
    std::vector<size_t> corners(1, 0);
    int run = -1;
    unsigned used = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Corner& next = p[(i + 1) % n];
        const int code = DirectionCode(float(p[i].x - next.x), float(p[i].y - next.y));
        if (code < 0)
            continue;
        used |= 1u << code;
        if (run < 0)
        {
            run = code;
            continue;
        }
        // A run goes on while each code is within one of its first code and no more than two
        // different codes have occurred. The step that breaks this makes its starting point a
        // corner, and the next step sets the new run's first code.
        const bool neighbour = code == run || code == ((run + 7) & 7) || code == ((run + 1) & 7);
        if (!(neighbour && __builtin_popcount(used) < 3))
        {
            corners.push_back(i);
            used = 0;
            run = -1;
        }
    }
    std::vector<size_t> kept;
    // The last run wraps round to the first corner.
    for (size_t c = 0; c < corners.size(); ++c)
        SplitRun(p, corners[c], corners[(c + 1) % corners.size()], kept);
    for (size_t index : kept)
        out.push_back(Vertex::At(float(p[index].x), float(p[index].y)));

    // All normals are computed before a point moves, since each one depends on the positions of
    // its neighbours.
    std::vector<Vector2f> normals(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        normals[i] = SpriteVertexNormal(out, i);
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i].nx = normals[i].x;
        out[i].ny = normals[i].y;
        // The point itself moves by offset. At a right angle the adjoining edges thus move by only
        // about 0.71 of it.
        out[i].x += normals[i].x * offset;
        out[i].y += normals[i].y * offset;
    }
}

float AutomaticDetail(const SpriteMeshGenerator::Paths& paths, float total)
{
    float weight = 0;
    // Roughly the triangles the paths would need: an outline of n points takes n - 2, and a hole
    // adds at least 2.
    for (const SpriteMeshGenerator::Path& path : paths)
        weight += path.m_Sign == SpriteMeshGenerator::kHoleSign ? 2.0f : float(path.m_Points.size()) - 2.0f;
    const float k = float(1000.0 / 2457600.0);
    // With a net area of 24576 and a weight of 20 this is 1 - 10 / 20 = 0.5. More points for the
    // same area raise the detail.
    const float detail = 1.0f - (k * total) / weight;
    // Also catches the NaN of 0 / 0 when there are no paths.
    if (!(detail >= 0.0f))
        return 0.0f;
    return detail > 1.0f ? 1.0f : detail;
}
}

void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int width, int height, float detail, uint8_t alphaTolerance,
                                    bool holeDetection, int extrude, float outlineOffset, int simplifyMode)
{
    profiler_begin(&gTraceShapeMarker);
    // Both masks start out equal. Tracing uses up the working one, while the reference keeps
    // telling solid from hole.
    m_ReferenceMask.Build(pixels, width, height, alphaTolerance, extrude);
    m_WorkingMask.Build(pixels, width, height, alphaTolerance, extrude);

    float total = 0;
    const float pixelArea = float(width) * float(height);
    TracedOutline outline;
    while (TraceOutline(m_WorkingMask, m_ReferenceMask, outline))
    {
        // A block of 2 by 2 pixels has area 4 and stays; a strip of 3 by 1 is dropped. Its corners
        // are already gone from the working mask, so the loop moves on.
        if (std::fabs(outline.area) < 4.0)
            continue;
        const bool hole = outline.sign == kHoleSign;
        // Outer outlines end up with positive area and holes with negative. Edge normals then
        // point away from the solid part, so a positive offset grows the shape and narrows its
        // holes.
        if ((hole && outline.area > 0) || (!hole && outline.area < 0))
            std::reverse(outline.points.begin(), outline.points.end());
        const float area = float(std::fabs(outline.area));
        // A negative detail asks for the automatic one, and then a hole must cover a quarter of
        // the picture: 1024 pixels in one of 64 by 64.
        if (hole && (!holeDetection || (detail < 0 && area < 0.25f * pixelArea)))
            continue;
        total += hole ? -area : area;

        m_Paths.push_back(Path());
        Path& path = m_Paths.back();
        path.m_Width = width;
        path.m_Height = height;
        path.m_Sign = outline.sign;
        path.m_Area = area;
        FitLines(outline.points, outlineOffset, path.m_Points);
        path.ComputeBounds();
        // Keeps the fitted points as they were before simplification and rounding change m_Points.
        path.m_BasePoints = path.m_Points;
    }

    profiler_end();
    profiler_begin(&gSimplifyMarker);
    // Has to wait until tracing is done, because it needs the total area and the point counts of
    // all paths.
    if (detail < 0)
        detail = AutomaticDetail(m_Paths, total);
    for (Path& path : m_Paths)
    {
        SimplifySpritePath(path, detail, simplifyMode);
        for (Vertex& p : path.m_Points)
        {
            p.x = SpriteRoundToPixel(p.x);
            p.y = SpriteRoundToPixel(p.y);
        }
    }
    profiler_end();
}

// ---- results ----

bool SpriteMeshGenerator::FindBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Path& path : m_Paths)
    {
        // Uses the bounds stored with each path, which MakeShape computes before it simplifies.
        minX = std::min(minX, path.m_MinX);
        minY = std::min(minY, path.m_MinY);
        maxX = std::max(maxX, path.m_MaxX);
        maxY = std::max(maxY, path.m_MaxY);
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

SpriteMeshGenerator::Path SpriteMeshGenerator::GetPath(int index) const
{
    // Works on a copy, so the stored path keeps its collinear points. The index must be in range.
    Path copy = m_Paths[index];
    RemoveCollinearPoints(copy.m_Points);
    return copy;
}

namespace
{
// Merges triangle corners into output vertices: a corner takes the first vertex within 1e-5 of it
// on both axes. Vertices are bucketed in cells of 1/1024 (wider than the tolerance), so a match
// lies in the corner's cell or a neighbouring one.
class VertexMerger
{
public:
    // The vertex array must be empty here: m_NextInCell gets one entry per added vertex and shares
    // its indices.
    explicit VertexMerger(dynamic_array<Vector2f>& vertices) : m_Vertices(vertices), m_NextInCell(kMemTempAlloc)
    {
        m_FirstInCell.set_empty_key(kEmptyCell);
    }

    // the vertex's index; -1 when a new one would pass the 16-bit index limit
    int FindOrAdd(float x, float y)
    {
        const int64_t cx = Quantize(x), cy = Quantize(y);
        int best = -1;
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
            {
                const CellMap::iterator cell = m_FirstInCell.find(CellKey(cx + dx, cy + dy));
                for (int i = cell == m_FirstInCell.end() ? -1 : cell->second - 1; i >= 0; i = m_NextInCell[i])
                    if ((best < 0 || i < best) && std::fabs(m_Vertices[i].x - x) <= 1e-5f && std::fabs(m_Vertices[i].y - y) <= 1e-5f)
                        best = i;
            }
        if (best >= 0)
            return best;
        // Checked after the search, so corners that match an existing vertex still succeed when
        // the list is full.
        if (m_Vertices.size() >= SpriteMeshGenerator::kMaxMeshVertices)
            return -1;
        const int index = int(m_Vertices.size());
        m_Vertices.push_back(Vector2f(x, y));
        // Links the new vertex in front of its cell's chain. If vertices 0 and 3 share a cell, the
        // map holds 4, entry 3 holds 0 and entry 0 holds -1, the end.
        int& first = m_FirstInCell[CellKey(cx, cy)];
        m_NextInCell.push_back(first - 1);
        first = index + 1;
        return index;
    }

private:
    // The map stores index + 1 so that a fresh entry (0) reads as an empty chain.
    struct CellHash
    {
        uint32_t operator()(uint64_t key) const
        {
            key ^= key >> 33;   // a 64-bit finaliser: cell coordinates end in many zero bits
            key *= 0xFF51AFD7ED558CCDull;
            key ^= key >> 33;
            return uint32_t(key);
        }
    };
    typedef DenseHashMap<uint64_t, int, CellHash> CellMap;
    static constexpr uint64_t kEmptyCell = 0x8000000080000000ull;   // cell (INT32_MIN, INT32_MIN), never made

    static int64_t Quantize(float v)
    {
        // 1.5 falls in cell 1536. The clamp leaves room for the neighbour steps of one, which stay
        // within 32 bits and never form the empty key.
        const double q = std::floor(double(v) * 1024.0);
        return q > 2147483000.0 ? 2147483000 : (q < -2147483000.0 ? -2147483000 : int64_t(q));
    }
    // The unsigned cast keeps a negative cy from spreading its sign bits into the half that holds
    // cx.
    static uint64_t CellKey(int64_t cx, int64_t cy) { return uint64_t(uint32_t(int32_t(cx))) << 32 | uint32_t(int32_t(cy)); }

    dynamic_array<Vector2f>& m_Vertices;
    CellMap                  m_FirstInCell;
    dynamic_array<int>       m_NextInCell;
};

template<class T>
void ReleaseArray(dynamic_array<T>& array)
{
    // Swapping with an empty array of the same label gives the storage back when the local goes
    // out of scope.
    dynamic_array<T> empty(array.get_label());
    array.swap(empty);
}
}

bool SpriteMeshGenerator::Decompose(dynamic_array<Vector2f>* vertices, dynamic_array<uint16_t>* indices, bool snapToPixels)
{
    // Without paths this succeeds and leaves both arrays as they were.
    if (m_Paths.empty())
        return true;
    ReleaseArray(*vertices);
    ReleaseArray(*indices);

    ProfilerAutoSample sample(&gDecomposeMarker);
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return false;
    for (const Path& path : m_Paths)
    {
        Vertices points = path.m_Points;
        RemoveCollinearPoints(points);
        // The tessellator reads two floats at each stride, so y must directly follow x in Vertex.
        if (!points.empty())
            tessAddContour(tess, 2, &points[0].x, int(sizeof(Vertex)), int(points.size()));
    }
    // Under the nonzero rule overlapping outer outlines merge, and a hole's opposite winding
    // brings the count inside it back to 0, which leaves it empty.
    bool ok = tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr) != 0;
    const TESSreal* outVertices = tessGetVertices(tess);
    const TESSindex* elements = tessGetElements(tess);
    // A count of 0 after a failure keeps the loop away from the output arrays.
    const int triangles = ok ? tessGetElementCount(tess) : 0;
    VertexMerger merger(*vertices);
    for (int t = 0; t < triangles && ok; ++t)
        for (int k = 0; k < 3 && ok; ++k)
        {
            const TESSindex v = elements[t * 3 + k];
            const int index = merger.FindOrAdd(outVertices[v * 2], outVertices[v * 2 + 1]);
            if (index < 0)
            {
                ErrorString("Sprite mesh generation failed: the mesh needs more than 65535 vertices. Lower the detail.");
                // Both arrays are emptied so that the caller never gets part of a mesh. Leaving
                // through ok rather than a return still lets the tessellator be deleted below.
                ReleaseArray(*vertices);
                ReleaseArray(*indices);
                ok = false;
                break;
            }
            indices->push_back(uint16_t(index));
        }
    // Snapping follows merging, so indices stay valid, and two vertices that land on the same
    // pixel remain separate.
    if (ok && snapToPixels)
        for (Vector2f& v : *vertices)
        {
            v.x = SpriteRoundToPixel(v.x);
            v.y = SpriteRoundToPixel(v.y);
        }
    // Frees the vertex and element arrays read above, so it must come after their last use.
    tessDeleteTess(tess);
    return ok;
}
