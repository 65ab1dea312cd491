#include "Runtime/AI/Internal/NavMeshStitch.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct CrossLink
{
    int poly, edge, side, bmin, bmax;
    uint32_t tileSlot;
    int target;
    bool operator==(const CrossLink& o) const
    {
        return poly == o.poly && edge == o.edge && side == o.side && bmin == o.bmin && bmax == o.bmax && tileSlot == o.tileSlot &&
               target == o.target;
    }
};

std::ostream& operator<<(std::ostream& s, const CrossLink& l)
{
    return s << "{poly " << l.poly << " edge " << l.edge << " side " << l.side << " range " << l.bmin << ".." << l.bmax << " -> slot "
             << l.tileSlot << " poly " << l.target << "}";
}

// The links of a tile that leave it, in list order per polygon.
std::vector<CrossLink> CrossLinks(const NavMesh& mesh, NavMeshTileRef tile)
{
    std::vector<CrossLink> links;
    const NavMeshTile* t = mesh.GetTileByRef(tile);
    for (int i = 0; i < t->header->polyCount; ++i)
        for (const NavMeshLink* link = mesh.GetFirstLink(tile | i); link != nullptr; link = mesh.GetLink(link->next))
            if (link->side != kNavMeshLinkInternal)
                links.push_back({i, link->edge, link->side, link->bmin, link->bmax, DecodePolyIdTile(link->ref),
                                 int(DecodePolyIdPoly(link->ref))});
    return links;
}

class NavMeshStitching : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(kNavMeshSuccess, m_Mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f})); }

    NavMeshTileRef Add(const NavMeshBakeTile& source, uint32_t surfaceID = 0)
    {
        m_Blocks.push_back(BakeNavMeshTile(source));
        NavMeshTileRef ref = 0;
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.AddTile(m_Blocks.back().data(), int(m_Blocks.back().size()), 0, surfaceID, &ref));
        return ref;
    }

    NavMesh m_Mesh;
    std::vector<std::vector<uint8_t>> m_Blocks{};

public:
    NavMeshStitching() { m_Blocks.reserve(8); }
};

// One quad covering the tile (1, 0), its -x edge (edge 0, x = 10) raised by lift at z = 0 and by
// lift + rise at z = 10.
NavMeshBakeTile RightTile(float lift, float rise)
{
    NavMeshBakeTile tile = MakeGridTile(1, 0, 10.0f, 1);
    for (auto& v : tile.verts)
        if (v[0] == 10.0f)
            v[1] = lift + rise * v[2] / 10.0f;
    return tile;
}
}

TEST_F(NavMeshStitching, FlatNeighboursLinkBothWaysOverTheWholeEdge)
{
    const NavMeshTileRef left = Add(MakeGridTile(0, 0, 10.0f, 1));
    const NavMeshTileRef right = Add(MakeGridTile(1, 0, 10.0f, 1));
    const uint32_t l = DecodePolyIdTile(left), r = DecodePolyIdTile(right);
    // The quad's edge 2 is its +x side (border side 0), edge 0 its -x side (side 4).
    EXPECT_EQ((std::vector<CrossLink>{{0, 2, 0, 0, 255, r, 0}}), CrossLinks(m_Mesh, left));
    EXPECT_EQ((std::vector<CrossLink>{{0, 0, 4, 0, 255, l, 0}}), CrossLinks(m_Mesh, right));

    // Removing the right tile takes the left tile's link with it.
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveTile(right, nullptr, nullptr));
    EXPECT_TRUE(CrossLinks(m_Mesh, left).empty());
}

TEST_F(NavMeshStitching, HalfEdgesGetTheirPartOfTheLongerEdge)
{
    // Left: 2 x 2 cells of 5; its +x polygons are 1 (z 0..5) and 3 (z 5..10), whose edge 2 runs
    // from z high to z low. Right: one quad whose -x edge runs z 0..10.
    const NavMeshTileRef left = Add(MakeGridTile(0, 0, 10.0f, 2));
    const NavMeshTileRef right = Add(MakeGridTile(1, 0, 10.0f, 1));
    const uint32_t l = DecodePolyIdTile(left), r = DecodePolyIdTile(right);
    // Left's ranges cover each half edge whole: (0, 255). Right's: t = 0..0.5 -> 0..127 (127.5
    // truncated) for polygon 1 and 0.5..1 -> 127..255 for polygon 3, pushed in that order, so
    // the list holds polygon 3's link first.
    EXPECT_EQ((std::vector<CrossLink>{{1, 2, 0, 0, 255, r, 0}, {3, 2, 0, 0, 255, r, 0}}), CrossLinks(m_Mesh, left));
    EXPECT_EQ((std::vector<CrossLink>{{0, 0, 4, 127, 255, l, 3}, {0, 0, 4, 0, 127, l, 1}}), CrossLinks(m_Mesh, right));
}

TEST_F(NavMeshStitching, HeightProfilesLinkWithinOneCellSizeOrWhereTheyCross)
{
    // cellSize 0.25: a difference d links when d^2 <= 0.25^2 = 0.0625 at either end of the
    // overlap (z 0.01 and 9.99) or when the profiles cross.
    struct Case { const char* name; float lift, rise; bool linked; };
    const Case cases[] = {
        {"level", 0.0f, 0.0f, true},
        {"0.2 higher", 0.2f, 0.0f, true},
        {"0.3 higher", 0.3f, 0.0f, false},
        {"0.3 lower", -0.3f, 0.0f, false},
        {"one unit above: a ledge", 1.0f, 0.0f, false},
        {"crossing from -1 to +1", -1.0f, 2.0f, true},
        {"from 0.3 to 0.2 above", 0.3f, -0.1f, true},    // at z 9.99: 0.3 - 0.0999 = 0.2001
    };
    for (const Case& c : cases)
    {
        NavMesh mesh;
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
        std::vector<uint8_t> a = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 1));
        std::vector<uint8_t> b = BakeNavMeshTile(RightTile(c.lift, c.rise));
        NavMeshTileRef left = 0, right = 0;
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(a.data(), int(a.size()), 0, 0, &left));
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(b.data(), int(b.size()), 0, 0, &right));
        EXPECT_EQ(c.linked ? 1u : 0u, CrossLinks(mesh, left).size()) << c.name;
        EXPECT_EQ(c.linked ? 1u : 0u, CrossLinks(mesh, right).size()) << c.name;
    }
}

TEST_F(NavMeshStitching, EdgesOverlappingByLessThanTwoHundredthsStayApart)
{
    // The right polygon touches x = 10 only for z in [10 - overlap, 10]; with the 0.01 margin at
    // both ends an overlap below 0.02 leaves nothing.
    struct Case { float overlap; bool linked; };
    const Case cases[] = {{0.015f, false}, {0.03f, true}, {5.0f, true}};
    for (const Case& c : cases)
    {
        NavMesh mesh;
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
        NavMeshBakeTile source;
        source.tileX = 1;
        source.verts = {{10, 0, 10 - c.overlap}, {10, 0, 10}, {20, 0, 10}, {20, 0, 10 - c.overlap}};
        source.polys.resize(1);
        source.polys[0].verts = {0, 1, 2, 3};
        std::vector<uint8_t> a = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 1));
        std::vector<uint8_t> b = BakeNavMeshTile(source);
        NavMeshTileRef left = 0, right = 0;
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(a.data(), int(a.size()), 0, 0, &left));
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(b.data(), int(b.size()), 0, 0, &right));
        EXPECT_EQ(c.linked ? 1u : 0u, CrossLinks(mesh, right).size()) << c.overlap;
    }
}

TEST_F(NavMeshStitching, OtherSurfacesNeverLink)
{
    const NavMeshTileRef left = Add(MakeGridTile(0, 0, 10.0f, 1), 1);
    const NavMeshTileRef right = Add(MakeGridTile(1, 0, 10.0f, 1), 2);
    const NavMeshTileRef same = Add(MakeGridTile(0, 0, 10.0f, 1), 2);
    EXPECT_TRUE(CrossLinks(m_Mesh, left).empty());
    EXPECT_EQ(1u, CrossLinks(m_Mesh, right).size());
    EXPECT_EQ(1u, CrossLinks(m_Mesh, same).size());
}

TEST(NavMeshEdgeProfile, TwentyPointsAreCutToSixteenAndEndPointsStayOut)
{
    // One quad on tile (0, 0) of size 19; edge 0 runs along x = 0 from z = 0 to z = 19. Extra
    // detail vertices on it at z = 1..18: y 0 for z 1..4, then a zigzag y = +-10 (+ for even z).
    // Thinning drops the inner point nearest its neighbours' chord: z 1, 2, 3 lie on it (distance
    // 0, first on ties); then z 4 sits 40 / sqrt(125) = 3.58 from the chord (0,0)-(5,-10), while
    // every zigzag point is farther. Left: z 0 and 5..19. Vertices within 0.0001 of an end
    // (z 0.00005, 18.99999) or 0.02 off the edge are not taken.
    NavMeshBakeTile source;
    source.tileSize = 19.0f;
    source.verts = {{0, 0, 0}, {0, 0, 19}, {19, 0, 19}, {19, 0, 0}};
    source.polys.resize(1);
    source.polys[0].verts = {0, 1, 2, 3};
    for (int z = 1; z <= 18; ++z)
        source.polys[0].detailVerts.push_back({0.0f, z <= 4 ? 0.0f : (z % 2 == 0 ? 10.0f : -10.0f), float(z)});
    source.polys[0].detailVerts.push_back({0.0f, 5.0f, 0.00005f * 19.0f});
    source.polys[0].detailVerts.push_back({0.0f, 5.0f, 18.99999f});
    source.polys[0].detailVerts.push_back({0.02f, 5.0f, 9.5f});
    std::vector<uint8_t> block = BakeNavMeshTile(source);
    NavMesh mesh;
    ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{19.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
    NavMeshTileRef ref = 0;
    ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(block.data(), int(block.size()), 0, 0, &ref));

    Vector3f points[kNavMeshProfilePoints];
    int count = 0;
    ASSERT_EQ(kNavMeshSuccess, GetEdgeDetailProfile(*mesh.GetTileByRef(ref), 0, 0, points, &count, kNavMeshProfilePoints));
    ASSERT_EQ(16, count);
    std::vector<float> zs;
    for (int i = 0; i < count; ++i)
        zs.push_back(points[i].z);
    const std::vector<float> expected = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(expected, zs);
    EXPECT_EQ(-10.0f, points[1].y);
}

TEST(NavMeshEdgeProfile, OverlapOfProfilesByHand)
{
    // (u, y) pairs. Flat A over u 0..10; B flat at the heights given over u 0..10 or u 9.985..10.
    const float a[] = {0, 0, 10, 0};
    struct Case { float b[4]; bool overlap; };
    const Case cases[] = {
        {{0, 0.25f, 10, 0.25f}, true},           // 0.0625 <= 0.25^2
        {{0, 0.26f, 10, 0.26f}, false},
        {{0, -1, 10, 1}, true},                  // crosses
        {{9.985f, 0, 10, 0}, false},             // overlap 0.015 < 2 margins
        {{5, 3, 10, 0.2f}, true},                // at u 9.99: 0.2 + 2.8 * 0.01 / 5 = 0.2056
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlap, ProfilesOverlap(a, 2, c.b, 2, 0.01f, 0.125f)) << c.b[0] << " " << c.b[1];
}
