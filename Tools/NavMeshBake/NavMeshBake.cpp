/*
 * Turns a tile description into one contiguous binary block, and can also make simple grid tiles
 * to feed it. Baking first gathers what the header must state up front: the bounds, a map of
 * directed edges, the detail totals and the optional tree. It then writes the sections in a fixed
 * order through a byte writer that applies the chosen byte order. The counts in the header must
 * agree with the loops that write the sections, so a change to one needs the same change in the
 * other.
 */
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>

namespace
{
// Collects the block's bytes, with multi-byte values going through Put so that one flag sets the
// byte order of the whole block.
class Writer
{
public:
    explicit Writer(bool swap) : m_Swap(swap) {}
    void U16(uint32_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void U8(uint32_t value) { m_Bytes.push_back(uint8_t(value)); }
    void F32(float value)
    {
        // Floats are swapped as their raw 32 bits; memcpy reads those bits without breaking the
        // aliasing rules.
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    // Little-endian, the machine's order; swapped writes the other.
    void Put(uint32_t value, int width)
    {
        // U16(0x1234) appends 34 12 normally and 12 34 when swapped.
        for (int i = 0; i < width; ++i)
            m_Bytes.push_back(uint8_t(value >> (8 * (m_Swap ? width - 1 - i : i))));
    }
    bool m_Swap;
    std::vector<uint8_t> m_Bytes;
};

// A box in tree units. In a leaf, index is the polygon number, zero or more; in an inner node it
// is negative.
struct Node
{
    uint16_t bmin[3], bmax[3];
    int index;
};

// Lower bounds round down and upper bounds round up, so the box does not lose part of its polygon
// to rounding. With origin 0 and factor 100, 1.234 becomes 123 as a lower bound and 124 as an
// upper one. Results are clamped to what 16 bits hold.
uint16_t Quantise(float value, float origin, float factor, bool up)
{
    const float q = (value - origin) * factor;
    const float rounded = up ? std::ceil(q) : std::floor(q);
    return uint16_t(std::min(std::max(rounded, 0.0f), 65535.0f));
}

// Depth-first, median split along the longest axis of the items' boxes; inner nodes span -index nodes.
void Subdivide(std::vector<Node>& items, int begin, int end, std::vector<Node>& nodes)
{
    // The position is kept as an index because the recursive calls grow the vector and may move
    // its storage. The range must hold at least one item; an empty one would never reach the leaf
    // case.
    const size_t at = nodes.size();
    if (end - begin == 1)
    {
        nodes.push_back(items[begin]);
        return;
    }
    Node inner;
    for (int k = 0; k < 3; ++k)
    {
        // Starting from an inverted box lets the first item set both bounds.
        inner.bmin[k] = 65535;
        inner.bmax[k] = 0;
        for (int i = begin; i < end; ++i)
        {
            inner.bmin[k] = std::min(inner.bmin[k], items[i].bmin[k]);
            inner.bmax[k] = std::max(inner.bmax[k], items[i].bmax[k]);
        }
    }
    nodes.push_back(inner);
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (inner.bmax[k] - inner.bmin[k] > inner.bmax[axis] - inner.bmin[axis])
            axis = k;
    // Minimum plus maximum is twice the centre, which orders the same way without a division; the
    // sum is done in int, so it cannot overflow 16 bits.
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const Node& a, const Node& b) { return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis]; });
    // With two or more items neither half is empty: three items split into one and two.
    const int middle = begin + (end - begin) / 2;
    Subdivide(items, begin, middle, nodes);
    Subdivide(items, middle, end, nodes);
    // The span is known only once both halves are written. An inner node over two leaves gets -3,
    // counting itself, so a walk that misses its box can jump three nodes ahead.
    nodes[at].index = -int(nodes.size() - at);
}

// Gives the side of the tile that both ends of an edge lie on: 0 for +x, 2 for +z, 4 for -x, 6 for
// -z, or -1 for none. The comparison is exact, so border vertices must have the very value
// computed for the tile's bounds.
int BorderSide(const std::array<float, 3>& a, const std::array<float, 3>& b, const float* bmin, const float* bmax)
{
    if (a[0] == bmax[0] && b[0] == bmax[0])
        return 0;
    if (a[2] == bmax[2] && b[2] == bmax[2])
        return 2;
    if (a[0] == bmin[0] && b[0] == bmin[0])
        return 4;
    if (a[2] == bmin[2] && b[2] == bmin[2])
        return 6;
    return -1;
}
}

std::vector<uint8_t> BakeNavMeshTile(const NavMeshBakeTile& tile)
{
    float bmin[3] = {tile.tileX * tile.tileSize, 0.0f, tile.tileY * tile.tileSize};
    float bmax[3] = {(tile.tileX + 1) * tile.tileSize, 0.0f, (tile.tileY + 1) * tile.tileSize};
    if (!tile.verts.empty())
    {
        // The heights come from the vertices, while x and z stay those of the tile even if its
        // polygons cover less.
        bmin[1] = bmax[1] = tile.verts[0][1];
        for (const auto& v : tile.verts)
        {
            bmin[1] = std::min(bmin[1], v[1]);
            bmax[1] = std::max(bmax[1], v[1]);
        }
    }

    // Edges by their vertex pair: the polygon and edge that hold each.
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    // Edges are keyed in winding order by vertex index. Polygons that share an edge run along it
    // in opposite directions, so a neighbour is found under the reversed pair; vertices equal in
    // position but not in index do not connect.
    for (size_t p = 0; p < tile.polys.size(); ++p)
    {
        const std::vector<int>& v = tile.polys[p].verts;
        for (size_t e = 0; e < v.size(); ++e)
            edges[{v[e], v[(e + 1) % v.size()]}] = {int(p), int(e)};
    }

    int triCount = 0, detailVertCount = 0;
    for (const auto& poly : tile.polys)
    {
        // A fan over n vertices has n - 2 triangles.
        triCount += int(poly.verts.size()) - 2;
        detailVertCount += int(poly.detailVerts.size());
    }

    std::vector<Node> nodes;
    if (tile.buildTree && !tile.polys.empty())
    {
        std::vector<Node> items;
        for (size_t p = 0; p < tile.polys.size(); ++p)
        {
            Node item;
            for (int k = 0; k < 3; ++k)
            {
                // The tree boxes cover the polygon's own vertices; detail vertices do not widen
                // them.
                float lo = tile.verts[tile.polys[p].verts[0]][k], hi = lo;
                for (int index : tile.polys[p].verts)
                {
                    lo = std::min(lo, tile.verts[index][k]);
                    hi = std::max(hi, tile.verts[index][k]);
                }
                item.bmin[k] = Quantise(lo, bmin[k], tile.quantFactor, false);
                item.bmax[k] = Quantise(hi, bmin[k], tile.quantFactor, true);
            }
            item.index = int(p);
            items.push_back(item);
        }
        Subdivide(items, 0, int(items.size()), nodes);
    }

    Writer out(tile.foreignByteOrder);
    // Eleven words here and seven floats below make the 72 bytes of the header.
    const uint32_t header[] = {0x444E4156, uint32_t(tile.version), uint32_t(tile.tileX), uint32_t(tile.tileY), 0,
                               uint32_t(tile.polys.size()), uint32_t(tile.verts.size()), uint32_t(tile.polys.size()), uint32_t(detailVertCount),
                               uint32_t(triCount), uint32_t(nodes.size())};
    for (uint32_t word : header)
        out.U32(word);
    for (int k = 0; k < 3; ++k)
        out.F32(bmin[k]);
    for (int k = 0; k < 3; ++k)
        out.F32(bmax[k]);
    out.F32(tile.quantFactor);

    for (const auto& v : tile.verts)
        for (float c : v)
            out.F32(c);
    for (size_t p = 0; p < tile.polys.size(); ++p)
    {
        const std::vector<int>& v = tile.polys[p].verts;
        // Unused slots are filled with 0, which is also a valid vertex index, so the vertex count
        // written below tells how many slots count.
        for (size_t i = 0; i < 6; ++i)
            out.U16(i < v.size() ? uint32_t(v[i]) : 0);
        for (size_t e = 0; e < 6; ++e)
        {
            uint32_t code = 0;
            if (e < v.size())
            {
                const int a = v[e], b = v[(e + 1) % v.size()];
                const auto twin = edges.find({b, a});
                const int side = BorderSide(tile.verts[a], tile.verts[b], bmin, bmax);
                // A neighbour in the tile wins over the border. Its number is stored plus one,
                // leaving 0 for an edge with nothing behind it: polygon 4 gives 5, an edge on the
                // -x side gives 0x8004. Numbers must stay below 0x8000 to keep clear of the border
                // bit.
                if (twin != edges.end())
                    code = uint32_t(twin->second.first + 1);
                else if (side >= 0)
                    code = 0x8000u | uint32_t(side);
            }
            out.U16(code);
        }
        out.U32(tile.polys[p].flags);
        out.U8(uint32_t(v.size()));
        out.U8(tile.polys[p].area);
        out.U8(0xA5);    // the spare bytes carry a mark the reader must leave alone
        out.U8(0x5A);
    }
    int triBase = 0, vertBase = 0;
    for (const auto& poly : tile.polys)
    {
        // Each record holds where its vertices and triangles start in the shared lists: for two
        // quads the triangle starts are 0 and 2.
        out.U32(uint32_t(vertBase));
        out.U32(uint32_t(triBase));
        out.U16(uint32_t(poly.detailVerts.size()));
        out.U16(uint32_t(poly.verts.size() - 2));
        triBase += int(poly.verts.size()) - 2;
        vertBase += int(poly.detailVerts.size());
    }
    for (const auto& poly : tile.polys)
        for (const auto& v : poly.detailVerts)
            for (float c : v)
                out.F32(c);
    // Indices are local to the polygon: a quad gives 0 1 2 and 0 2 3.
    for (const auto& poly : tile.polys)
        for (size_t j = 1; j + 1 < poly.verts.size(); ++j)
        {
            out.U16(0);
            out.U16(uint32_t(j));
            out.U16(uint32_t(j + 1));
            out.U16(0xBEEF);
        }
    for (const Node& node : nodes)
    {
        for (int k = 0; k < 3; ++k)
            out.U16(node.bmin[k]);
        for (int k = 0; k < 3; ++k)
            out.U16(node.bmax[k]);
        out.U32(uint32_t(node.index));
    }
    // Bytes() returns a reference, so without the move the whole block would be copied.
    return std::move(out.Bytes());
}

NavMeshBakeTile MakeGridTile(int tileX, int tileY, float tileSize, int cells, const std::vector<int>& holes, float slope)
{
    NavMeshBakeTile tile;
    tile.tileX = tileX;
    tile.tileY = tileY;
    tile.tileSize = tileSize;
    const float cell = tileSize / float(cells);
    const float x0 = tileX * tileSize, z0 = tileY * tileSize;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
        {
            // The last row and column sit exactly on the border, whatever rounding the sums had.
            const float x = i == cells ? (tileX + 1) * tileSize : x0 + i * cell;
            const float z = j == cells ? (tileY + 1) * tileSize : z0 + j * cell;
            tile.verts.push_back({x, slope * x, z});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            // The vertices of a hole stay in the tile, so vertex numbers do not shift; edges
            // facing it find no neighbour and get code 0 unless they lie on the border.
            if (std::find(holes.begin(), holes.end(), j * cells + i) != holes.end())
                continue;
            // A row has cells + 1 vertices. With 2 cells a side, the cell at i = 1, j = 1 starts
            // at vertex 4 and uses 4, 7, 8 and 5.
            const int a = j * (cells + 1) + i;
            NavMeshBakePolygon poly;
            poly.verts = {a, a + cells + 1, a + cells + 2, a + 1};
            tile.polys.push_back(poly);
        }
    return tile;
}
