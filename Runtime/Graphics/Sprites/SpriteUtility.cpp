/*
 * Turns a sprite rectangle of a texture into outline paths, a triangle mesh, bounds and a UV
 * transform, and recovers the outline of a finished mesh. GenerateSpriteShape checks and snaps the
 * rectangle to whole pixels, loads a SpriteMeshGenerator with given paths or with shapes traced
 * from the pixels, and then reads the requested outputs from that generator.
 * GenerateSpriteMeshOutline works from triangles alone: it counts edges in an EdgeTable and chains
 * those used once.
 */
#include "Runtime/Graphics/Sprites/SpriteUtility.h"

#include "Runtime/Graphics/Sprites/SpriteMeshGenerator.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Copies rows y0..y1-1, columns x0..x1-1 of the texture's first mip level; false when unreadable.
bool ReadRectanglePixels(const Texture2D& texture, int x0, int y0, int width, int height, dynamic_array<ColorRGBA32>& pixels)
{
    const int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    if (textureWidth <= 0 || textureHeight <= 0)
        return false;
    // The whole mip level is fetched first and the rectangle is cut from it. Both factors are
    // widened to size_t so that the product is not computed in int.
    dynamic_array<ColorRGBA32> all(size_t(textureWidth) * size_t(textureHeight), kMemDefault);
    if (!texture.GetPixels32(0, all.data()))
        return false;
    pixels.resize_uninitialized(size_t(width) * size_t(height));
    // The rectangle must already lie inside the texture, since nothing is clamped here. With a
    // texture 8 wide, x0 = 2 and y0 = 1, row 0 is copied from index 1 * 8 + 2 = 10.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[size_t(row) * width], &all[size_t(y0 + row) * textureWidth + x0], size_t(width) * sizeof(ColorRGBA32));
    return true;
}

// Moves the paths from texture pixels to the rectangle's corner: with the rectangle at (10, 5),
// point (12, 9) becomes (2, 4).
void TakeGivenOutline(SpriteMeshGenerator& generator, const Polygon2D::TPaths& outline, const Rectf& rect, int width, int height)
{
    generator.GetPaths().resize(outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
    {
        SpriteMeshGenerator::Path& path = generator.GetPaths()[i];
        for (const Vector2f& point : outline[i])
            path.m_Points.push_back(SpriteMeshGenerator::Vertex::At(point.x - rect.x, point.y - rect.y));
        path.m_BasePoints = path.m_Points;
        path.SetSize(width, height);
    }
}

// An open-addressed table of undirected edges with their use counts and the direction of their
// first use (a boundary edge keeps its triangle's winding, so the boundary chains), in bucket order.
class EdgeTable
{
public:
    // The bucket count must stay a power of two, because Find uses size - 1 as a bit mask; 32
    // doubled by Grow keeps that.
    EdgeTable() : m_Keys(32, kMemTempAlloc), m_Counts(32, kMemTempAlloc), m_Directed(32, kMemTempAlloc), m_Used(0)
    {
        std::fill(m_Keys.begin(), m_Keys.end(), kEmpty);
    }
    void Add(uint16_t a, uint16_t b)
    {
        // At most half the buckets are filled, so Find always meets an empty one and stops. With
        // 32 buckets and 16 edges stored, the next Add sees 17 * 2 = 34 > 32 and grows.
        if ((m_Used + 1) * 2 > m_Keys.size())
            Grow();
        const uint32_t key = Key(a, b);
        size_t slot = Find(key);
        if (m_Keys[slot] == kEmpty)
        {
            m_Keys[slot] = key;
            m_Counts[slot] = 0;
            // Later uses of the edge leave this direction alone and just raise the count.
            m_Directed[slot] = (uint32_t(a) << 16) | b;
            ++m_Used;
        }
        ++m_Counts[slot];
    }
    size_t   GetBucketCount() const         { return m_Keys.size(); }
    bool     IsBoundary(size_t slot) const  { return m_Keys[slot] != kEmpty && m_Counts[slot] == 1; }
    uint16_t GetStart(size_t slot) const    { return uint16_t(m_Directed[slot] >> 16); }
    uint16_t GetEnd(size_t slot) const      { return uint16_t(m_Directed[slot] & 0xFFFF); }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // The smaller index goes into the high half, so both directions share a key: (5, 2) and (2, 5)
    // give 0x00020005.
    static uint32_t Key(uint16_t a, uint16_t b) { return a < b ? (uint32_t(a) << 16) | b : (uint32_t(b) << 16) | a; }
    size_t Find(uint32_t key) const
    {
        const size_t mask = m_Keys.size() - 1;
        size_t slot = key & mask;
        for (size_t step = 1; m_Keys[slot] != kEmpty && m_Keys[slot] != key; ++step)
            slot = (slot + step) & mask;    // triangular probing visits every bucket of a power of two
        return slot;
    }
    // Entries are placed again because the wider mask changes their slots. This also changes the
    // bucket order, and with it the order in which boundary edges are later collected.
    void Grow()
    {
        dynamic_array<uint32_t> keys(kMemTempAlloc), counts(kMemTempAlloc), directed(kMemTempAlloc);
        keys.swap(m_Keys);
        counts.swap(m_Counts);
        directed.swap(m_Directed);
        m_Keys.resize_uninitialized(keys.size() * 2);
        m_Counts.resize_initialized(keys.size() * 2, 0);
        m_Directed.resize_initialized(keys.size() * 2, 0);
        std::fill(m_Keys.begin(), m_Keys.end(), kEmpty);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kEmpty)
            {
                const size_t slot = Find(keys[i]);
                m_Keys[slot] = keys[i];
                m_Counts[slot] = counts[i];
                m_Directed[slot] = directed[i];
            }
    }

    dynamic_array<uint32_t> m_Keys;
    dynamic_array<uint32_t> m_Counts;
    dynamic_array<uint32_t> m_Directed;
    size_t m_Used;
};
}

bool GenerateSpriteShape(const SpriteShapeParams& params)
{
    if (params.texture == nullptr || params.rect == nullptr || params.offset == nullptr)
        return false;
    const Texture2D& texture = *params.texture;
    const Rectf& rect = *params.rect;
    const Vector2f& offset = *params.offset;
    const int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    // The stored rectangle may hold any float: its edges are checked before they become pixels.
    const float left = std::floor(rect.x), bottom = std::floor(rect.y);
    const float right = std::ceil(rect.x + rect.width), top = std::ceil(rect.y + rect.height);
    // Written as a negated conjunction so that NaN fails too. The extra pixel admits edges that
    // rounding pushed outward, and the limits keep the int conversions below in range.
    if (!(left >= 0.0f && bottom >= 0.0f && right >= left && top >= bottom && right <= float(textureWidth + 1) &&
          top <= float(textureHeight + 1)))
        return false;
    const int x0 = int(left), y0 = int(bottom);
    int x1 = int(right), y1 = int(top);
    // Takes back the tolerated extra pixel. A rectangle starting at the texture's far edge becomes
    // empty here and is refused below.
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return false;

    // Adding rect.x to px gives x0 + w / 2 + offset.x, the pivot in texture pixels. For x = 10,
    // width 20 and no offset, px is 10 and the sum is 20.
    const float px = w * 0.5f + offset.x - (rect.x - x0), py = h * 0.5f + offset.y - (rect.y - y0);
    // Scale and shift for x, then for y: a vertex at 0.05 units with 100 pixels per unit and a
    // shift of 20 lies at texture pixel 25.
    if (params.uvTransform != nullptr)
        *params.uvTransform = Vector4f(params.pixelsPerUnit, rect.x + px, params.pixelsPerUnit, py + rect.y);

    SpriteMeshGenerator generator;
    // A requested outline without paths falls through to tracing, which then fills it.
    const bool given = params.useGivenOutline && params.outline != nullptr && !params.outline->empty();
    if (given)
        TakeGivenOutline(generator, *params.outline, rect, w, h);
    else
    {
        dynamic_array<ColorRGBA32> pixels(kMemDefault);
        if (!ReadRectanglePixels(texture, x0, y0, w, h, pixels))
        {
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
            return false;
        }
        const float detail = params.detail >= 0.0f ? 1.0f - std::min(params.detail, 1.0f) : params.detail;
        const int extrude = int(std::min(std::max(params.extrude, 1u), 32u));
        // The tolerance is clamped before it narrows to a byte; 256 would otherwise wrap to 0.
        generator.MakeShape(pixels.data(), w, h, detail, uint8_t(std::min(std::max(params.alphaTolerance, 0), 255)), params.holeDetection,
                            extrude, 1.0f, params.mode);
        if (params.outline != nullptr)
        {
            params.outline->resize(size_t(generator.GetPathCount()));
            for (int i = 0; i < generator.GetPathCount(); ++i)
            {
                const SpriteMeshGenerator::Path path = generator.GetPath(i);
                Polygon2D::TPath& points = (*params.outline)[size_t(i)];
                // Resizing can keep earlier paths, so their old points are dropped first.
                points.clear();
                points.reserve(path.m_Points.size());
                for (const SpriteMeshGenerator::Vertex& v : path.m_Points)
                    points.push_back(Vector2f(v.x - px, v.y - py));
            }
        }
    }

    if (params.vertices != nullptr && params.indices != nullptr)
    {
        dynamic_array<Vector2f> points(kMemTempAlloc);
        dynamic_array<uint16_t> triangles(kMemTempAlloc);
        generator.Decompose(&points, &triangles, !params.useGivenOutline);
        params.indices->assign(triangles.begin(), triangles.end());
        // Reversing the whole list flips each triangle's winding while keeping its corners
        // together: 0 1 2 3 4 5 becomes 5 4 3 2 1 0.
        std::reverse(params.indices->begin(), params.indices->end());
        params.vertices->resize_uninitialized(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            (*params.vertices)[i] = SpriteVertex{Vector3f((points[i].x - px) / params.pixelsPerUnit, (points[i].y - py) / params.pixelsPerUnit, 0),
                                                 Vector2f(0, 0)};
    }
    if (params.bounds != nullptr && !generator.FindBounds(*params.bounds))
        *params.bounds = Rectf(0, 0, float(w), float(h));
    return true;
}

void GenerateSpriteMeshOutline(const SpriteMeshData& mesh, Polygon2D::TPath& path)
{
    EdgeTable table;
    const dynamic_array<uint16_t>& indices = mesh.indices;
    // Leftover indices that do not complete a triangle are ignored. For triangles 0 1 2 and 0 2 3,
    // edge 0-2 is counted twice and the four outer edges once.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        table.Add(indices[t], indices[t + 1]);
        table.Add(indices[t + 1], indices[t + 2]);
        table.Add(indices[t + 2], indices[t]);
    }
    struct Edge
    {
        uint16_t start, end;
    };
    dynamic_array<Edge> edges(kMemTempAlloc);
    for (size_t slot = 0; slot < table.GetBucketCount(); ++slot)
        if (table.IsBoundary(slot))
            edges.push_back(Edge{table.GetStart(slot), table.GetEnd(slot)});
    // Puts behind each edge one that starts where it ends: 0-1, 2-3, 1-2, 3-0 becomes 0-1, 1-2,
    // 2-3, 3-0. If none is found, the edge already at i stays and the chain goes on from it.
    for (size_t i = 1; i < edges.size(); ++i)
        for (size_t j = i; j < edges.size(); ++j)
            if (edges[j].start == edges[i - 1].end)
            {
                std::swap(edges[i], edges[j]);
                break;
            }
    path.clear();
    // Start points are enough, as each edge's end is the start of the next one in its chain.
    for (const Edge& edge : edges)
        if (edge.start < mesh.vertices.size())
            path.push_back(Vector2f(mesh.vertices[edge.start].pos.x, mesh.vertices[edge.start].pos.y));
}
