/*
 * Loads baked tiles into a NavMesh and checks what the store hands back: references, links,
 * geometry, query batches and status codes. The fixture initialises one mesh before a test body
 * runs, and its Add helper returns a tile reference that becomes a polygon reference by or-ing in
 * the polygon index. The blocks live in the tests' own vectors and the store points into them, so
 * a vector has to stay alive and unresized while its tile is in use. The memory test stands
 * outside the fixture because it counts allocations from AllocNavMesh on.
 */
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
// Keeps what a query delivers in two forms: batches holds the size of each Process call, refsSeen
// the references of those calls joined in arrival order. An empty batches list therefore also
// rules out a call with count 0.
struct Recorder : NavMeshPolyCollector
{
    void Process(const NavMeshTile*, const NavMeshPolyRef* refs, const NavMeshPoly* const*, int count) override
    {
        batches.push_back(count);
        refsSeen.insert(refsSeen.end(), refs, refs + count);
    }
    std::vector<int> batches;
    std::vector<NavMeshPolyRef> refsSeen;
};

class NavMeshStore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(kNavMeshSuccess, m_Mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f})); }

    NavMeshTileRef Add(std::vector<uint8_t>& block, uint32_t surfaceID = 0)
    {
        NavMeshTileRef ref = 0;
        // EXPECT is used because an ASSERT returns without a value and so compiles only in void
        // functions. The 0 after the size leaves the block with the caller, and RemoveTile later
        // gives the same pointer back.
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.AddTile(block.data(), int(block.size()), 0, surfaceID, &ref));
        return ref;
    }

    NavMesh m_Mesh;
};
}

TEST_F(NavMeshStore, SameBlockTwiceFailsPlainlyButLoadsUnderAnotherSurface)
{
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2));
    const NavMeshTileRef first = Add(block, 7);
    // Grid cell and surface 7 are both taken, so the second load gives the bare failure code
    // without a detail bit, and the count stays at 1.
    EXPECT_EQ(kNavMeshFailure, m_Mesh.AddTile(block.data(), int(block.size()), 0, 7, nullptr));
    EXPECT_EQ(1, m_Mesh.GetTileCount());
    const NavMeshTileRef second = Add(block, 8);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, m_Mesh.GetTileRefAt(7, 0, 0));
    EXPECT_EQ(second, m_Mesh.GetTileRefAt(8, 0, 0));
    const NavMeshTile* tiles[4];
    EXPECT_EQ(2, m_Mesh.GetTilesAt(0, 0, tiles, 4));
    EXPECT_EQ(1, m_Mesh.GetTilesAt(0, 0, tiles, 1));
    // The two copies stay unconnected: every link of the second tile leads into itself.
    for (int i = 0; i < 4; ++i)
        for (const NavMeshLink* link = m_Mesh.GetFirstLink(second | i); link != nullptr; link = m_Mesh.GetLink(link->next))
            EXPECT_EQ(DecodePolyIdTile(second), DecodePolyIdTile(link->ref));
}

TEST_F(NavMeshStore, InternalLinksComeInAscendingEdgeOrder)
{
    // 2 x 2 cells; polygon 0 is cell (0, 0), 1 is (1, 0), 2 is (0, 1), 3 is (1, 1). Each quad's edges:
    // 0 the -x side, 1 the +z side, 2 the +x side, 3 the -z side.
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2));
    const NavMeshTileRef base = Add(block);
    struct Case { int poly; std::vector<int> edges; std::vector<int> targets; };
    // Polygon 0, for example, has its +z edge 1 leading to polygon 2 and its +x edge 2 to polygon
    // 1; its other two edges lie on the tile's outside and give no link.
    const Case cases[] = {{0, {1, 2}, {2, 1}}, {1, {0, 1}, {0, 3}}, {2, {2, 3}, {3, 0}}, {3, {0, 3}, {2, 1}}};
    for (const Case& c : cases)
    {
        std::vector<int> edges, targets;
        for (const NavMeshLink* link = m_Mesh.GetFirstLink(base | c.poly); link != nullptr; link = m_Mesh.GetLink(link->next))
        {
            edges.push_back(link->edge);
            targets.push_back(int(DecodePolyIdPoly(link->ref)));
            EXPECT_EQ(kNavMeshLinkInternal, link->side);
            EXPECT_EQ(0, link->bmin);
            EXPECT_EQ(0, link->bmax);
        }
        EXPECT_EQ(c.edges, edges) << c.poly;
        EXPECT_EQ(c.targets, targets) << c.poly;
    }
    Vector3f verts[6];
    NavMeshPolyRef neighbours[12];
    // The last argument gives two neighbour slots per edge, so edge e starts at neighbours[2 * e]:
    // index 0 is edge 0, index 6 is edge 3, and the unused second slot of edge 0 reads 0. Polygon
    // 3 covers x and z from 5 to 10, hence the first vertex at (5, 0, 5).
    ASSERT_EQ(4, m_Mesh.GetPolyGeometry(base | 3, verts, neighbours, 2));
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 5.0f), verts[0]);
    EXPECT_EQ((base | 2), neighbours[0]);
    EXPECT_EQ(0u, neighbours[1]);
    EXPECT_EQ((base | 1), neighbours[6]);
}

TEST_F(NavMeshStore, RemovedTileComesBackInTheSameSlotWithTheNextSalt)
{
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(1, 1, 10.0f, 2));
    const NavMeshTileRef first = Add(block);
    ASSERT_TRUE(m_Mesh.IsValidPolyRef(first | 3));
    EXPECT_FALSE(m_Mesh.IsValidPolyRef(first | 4));
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveTile(first, &data, &size));
    EXPECT_EQ(block.data(), data);     // not owned: handed back
    EXPECT_EQ(int(block.size()), size);
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, m_Mesh.RemoveTile(first, nullptr, nullptr));
    const NavMeshTileRef second = Add(block);
    EXPECT_EQ(DecodePolyIdTile(first), DecodePolyIdTile(second));
    // The salt is what tells the two loads apart: slot and polygon index are equal, so without
    // this step the old reference would quietly name the new tile.
    EXPECT_EQ(DecodePolyIdSalt(first) + 1, DecodePolyIdSalt(second));
    EXPECT_FALSE(m_Mesh.IsValidPolyRef(first | 0));
    EXPECT_EQ(nullptr, m_Mesh.GetTileByRef(first));
    EXPECT_EQ(0u, m_Mesh.GetPolyFlags(first | 0));
    EXPECT_EQ(1u, m_Mesh.GetPolyFlags(second | 0));
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    // Reference 0 gives the bare failure code, while a nonzero reference that names no loaded tile
    // adds the invalid-parameter bit.
    EXPECT_EQ(kNavMeshFailure, m_Mesh.GetTileAndPolyByRef(0, &tile, &poly));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, m_Mesh.GetTileAndPolyByRef(EncodePolyRef(1, 999, 0), &tile, &poly));
}

TEST_F(NavMeshStore, SaltGoesFrom65535ToOne)
{
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 1));
    // Salt 1 at first, 1 + k after k removals: 65535 after 65534 of them, then 1, never 0.
    NavMeshTileRef ref = 0;
    for (int k = 0; k < 65534; ++k)
    {
        ref = Add(block);
        ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveTile(ref, nullptr, nullptr));
    }
    ref = Add(block);
    EXPECT_EQ(65535u, DecodePolyIdSalt(ref));
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveTile(ref, nullptr, nullptr));
    ref = Add(block);
    EXPECT_EQ(1u, DecodePolyIdSalt(ref));
}

TEST_F(NavMeshStore, CalcTileLocFloorsTheClampedQuotient)
{
    struct Case { float tileSize, x, z; int expectedX, expectedY; };
    // Rounding goes downwards, not towards zero: -0.5 / 1 gives -1 and -25 / 10 = -2.5 gives -3.
    // Quotients of 1e30 stop at the clamp, 16777216 on either side, and a NAN comes out at the
    // lower clamp.
    const Case cases[] = {
        {1.0f, -0.5f, 0.0f, -1, 0},       {1.0f, 0.999f, 1.0f, 0, 1},   {10.0f, 25.0f, -25.0f, 2, -3},
        {1.0f, 1e30f, -1e30f, 16777216, -16777216}, {1.0f, NAN, 0.5f, -16777216, 0},
    };
    for (const Case& c : cases)
    {
        NavMesh mesh;
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{c.tileSize, 2.0f, 0.5f, 0.4f, 0.25f}));
        int x = 0, y = 0;
        mesh.CalcTileLoc(Vector3f(c.x, 0.0f, c.z), &x, &y);
        EXPECT_EQ(c.expectedX, x) << c.x;
        EXPECT_EQ(c.expectedY, y) << c.z;
    }
}

TEST_F(NavMeshStore, QueryBatchesOf32AndNothingOutsideTheOccupiedRange)
{
    // 6 x 6 cells: 36 polygons in one tile; 32 come in the first batch, the last 4 in a second.
    for (bool tree : {false, true})
    {
        // Each pass needs a mesh of its own, because a second tile for cell (0, 0) of surface 0
        // would be refused.
        NavMesh mesh;
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
        NavMeshBakeTile source = MakeGridTile(0, 0, 10.0f, 6);
        source.buildTree = tree;
        std::vector<uint8_t> block = BakeNavMeshTile(source);
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(block.data(), int(block.size()), 0, 0, nullptr));
        Recorder all;
        mesh.QueryPolygons(Vector3f(5.0f, 0.0f, 5.0f), Vector3f(5.0f, 1.0f, 5.0f), all);
        EXPECT_EQ((std::vector<int>{32, 4}), all.batches) << tree;
        EXPECT_EQ(36u, std::set<NavMeshPolyRef>(all.refsSeen.begin(), all.refsSeen.end()).size());
        Recorder outside;
        // This box spans x from 24 to 26, in grid column 2, where no tile was loaded; the
        // collector must not be called, even with an empty batch.
        mesh.QueryPolygons(Vector3f(25.0f, 0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f), outside);
        EXPECT_TRUE(outside.batches.empty()) << tree;
    }
}

TEST_F(NavMeshStore, TreeQueryMatchesTheBoxesAndClampsOntoTheTileFaces)
{
    // Cells of 10/6 world units; the box x in [2, 3], z in [0.5, 1] touches cells (1, 0) only by
    // the vertex boxes ([1.667, 3.333] in x, [0, 1.667] in z): polygon 1.
    NavMeshBakeTile source = MakeGridTile(0, 0, 10.0f, 6);
    source.buildTree = true;
    std::vector<uint8_t> block = BakeNavMeshTile(source);
    const NavMeshTileRef base = Add(block);
    Recorder inside;
    m_Mesh.QueryPolygons(Vector3f(2.5f, 0.0f, 0.75f), Vector3f(0.5f, 0.5f, 0.25f), inside);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{base | 1}), inside.refsSeen);
    // Far below the flat tile: clamped onto its bottom face, the tree still finds the polygon;
    // without a tree the vertex boxes do not overlap.
    Recorder below;
    m_Mesh.QueryPolygons(Vector3f(2.5f, -50.0f, 0.75f), Vector3f(0.5f, 0.5f, 0.25f), below);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{base | 1}), below.refsSeen);
    source.buildTree = false;
    std::vector<uint8_t> plain = BakeNavMeshTile(source);
    Add(plain, 1);
    Recorder both;
    // The treeless copy lies in the same cell under surface 1, but its vertex boxes at y = 0 miss
    // a query box from -50.5 to -49.5, so the tree's one reference is left.
    m_Mesh.QueryPolygons(Vector3f(2.5f, -50.0f, 0.75f), Vector3f(0.5f, 0.5f, 0.25f), both);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{base | 1}), both.refsSeen);
}

TEST_F(NavMeshStore, ForeignBlockLoadsAfterTheSwaps)
{
    NavMeshBakeTile source = MakeGridTile(-1, 2, 10.0f, 2);
    source.foreignByteOrder = true;
    std::vector<uint8_t> block = BakeNavMeshTile(source);
    // AddTile does not swap bytes itself. The two swaps follow with the header first, since the
    // data swap reads its counts from a native header.
    EXPECT_EQ(kNavMeshFailure | kNavMeshWrongMagic, m_Mesh.AddTile(block.data(), int(block.size()), 0, 0, nullptr));
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), block.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(block.data(), block.size()));
    const NavMeshTileRef ref = Add(block);
    EXPECT_EQ(ref, m_Mesh.GetTileRefAt(0, -1, 2));
}

TEST_F(NavMeshStore, HostileBlocksLeaveTheStoreUnchanged)
{
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2));
    std::vector<uint8_t> longer = block;
    longer.resize(block.size() + 4);
    std::vector<uint8_t> badVertex = block;
    const uint16_t vertex = 200;
    // Byte 180 is the first vertex index of polygon 0, behind the header and 9 vertices of 12
    // bytes; index 200 lies past those 9 vertices.
    std::memcpy(badVertex.data() + 72 + 12 * 9, &vertex, 2);
    // The header's box starts at byte 44 (minimum x, y, z, then maximum), its tree's
    // quantisation factor at byte 68.
    const auto withFloat = [&block](size_t at, float value) {
        std::vector<uint8_t> changed = block;
        std::memcpy(changed.data() + at, &value, 4);
        return changed;
    };
    std::vector<uint8_t> notANumber = withFloat(60, std::nanf(""));
    std::vector<uint8_t> infiniteFactor = withFloat(68, INFINITY);
    std::vector<uint8_t> infiniteExtent = withFloat(44, -3.0e38f);
    const float farMaximum = 3.0e38f;  // 6e38 from the minimum: past the largest float
    std::memcpy(infiniteExtent.data() + 56, &farMaximum, 4);
    // The size stands apart from the vector so that an intact block can be passed with a false
    // length. A size of -1 has to be caught while still an int: as a size_t it would be huge and
    // fail the later length comparison with the bare failure code.
    struct Case { const char* name; std::vector<uint8_t>* data; int size; NavMeshStatus expected; };
    const Case cases[] = {
        {"four bytes long", &longer, int(longer.size()), kNavMeshFailure},
        {"short of a header", &block, 71, kNavMeshFailure | kNavMeshInvalidParam},
        {"negative size", &block, -1, kNavMeshFailure | kNavMeshInvalidParam},
        {"vertex index", &badVertex, int(badVertex.size()), kNavMeshFailure | kNavMeshInvalidParam},
        {"box maximum not a number", &notANumber, int(notANumber.size()), kNavMeshFailure | kNavMeshInvalidParam},
        {"infinite quantisation factor", &infiniteFactor, int(infiniteFactor.size()), kNavMeshFailure | kNavMeshInvalidParam},
        {"box extent past the float range", &infiniteExtent, int(infiniteExtent.size()), kNavMeshFailure | kNavMeshInvalidParam},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, m_Mesh.AddTile(c.data->data(), c.size, 0, 0, nullptr)) << c.name;
        EXPECT_EQ(0, m_Mesh.GetTileCount()) << c.name;
        EXPECT_EQ(nullptr, m_Mesh.GetTileAt(0, 0, 0)) << c.name;
    }
}

namespace
{
int gAllocationsLeft = 0;
// Takes one unit of the budget per call: with a budget of 1 the first call gets memory, the second
// reads 0 and gets null, and later calls keep failing as the counter runs below zero.
void* LimitedAllocate(size_t size) { return gAllocationsLeft-- > 0 ? std::malloc(size) : nullptr; }
void* LimitedReallocate(void* pointer, size_t size) { return gAllocationsLeft-- > 0 ? std::realloc(pointer, size) : nullptr; }
}

TEST(NavMeshStoreMemory, FailedAllocationsLeaveNoHalfBuiltTile)
{
    const NavMeshAllocator limited = {LimitedAllocate, std::free, LimitedAllocate, std::free, LimitedReallocate};
    SetNavMeshAllocator(&limited);
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2));
    // 0: no store; 1: no lookup; 2: no first-link array; 3: no tile slot.
    for (int budget = 0; budget <= 3; ++budget)
    {
        gAllocationsLeft = budget;
        NavMesh* mesh = AllocNavMesh();
        if (budget == 0)
        {
            EXPECT_EQ(nullptr, mesh);
            continue;
        }
        ASSERT_NE(nullptr, mesh);
        // With a budget of 1 the store exists but Init fails, and AddTile then reports an invalid
        // parameter, not lack of memory. Budgets 2 and 3 pass Init and run out inside AddTile.
        EXPECT_EQ(budget == 1 ? kNavMeshFailure | kNavMeshOutOfMemory : kNavMeshSuccess, mesh->Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
        const NavMeshStatus status = mesh->AddTile(block.data(), int(block.size()), 0, 0, nullptr);
        EXPECT_EQ(budget == 1 ? kNavMeshFailure | kNavMeshInvalidParam : kNavMeshFailure | kNavMeshOutOfMemory, status) << budget;
        EXPECT_EQ(0, mesh->GetTileCount());
        FreeNavMesh(mesh);
    }
    gAllocationsLeft = 4;    // store, lookup, first links, tile pool; the link pool fails, the links are dropped
    NavMesh* mesh = AllocNavMesh();
    ASSERT_EQ(kNavMeshSuccess, mesh->Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f}));
    NavMeshTileRef ref = 0;
    ASSERT_EQ(kNavMeshSuccess, mesh->AddTile(block.data(), int(block.size()), 0, 0, &ref));
    gAllocationsLeft = 0;
    // Polygon 0 of this grid would otherwise link to polygons 1 and 2; here the tile is loaded but
    // the list is empty.
    EXPECT_EQ(nullptr, mesh->GetFirstLink(ref | 0));
    FreeNavMesh(mesh);
    SetNavMeshAllocator(nullptr);
}
