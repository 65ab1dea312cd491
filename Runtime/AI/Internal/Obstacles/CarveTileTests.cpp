// Carving one baked grid tile: the statuses, the failure that keeps the baked tile, and a carved
// tile put back into the store whose paths run around the hole as a visibility graph over the
// hole's corners finds them.

#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/CarveTile.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/Logging/LogCapture.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
const float kCarveTileSize = 10.0f;
const float kCarveHeight = 2.0f;
const float kCarveRadius = 0.5f;

// An upright box standing on the ground (y 0) at (x, z) with half sizes (hx, 1, hz).
CarveShape StandingBox(float x, float z, float hx, float hz, int kind = CarveShape::kBox)
{
    CarveShape shape;
    shape.kind = kind;
    shape.centre = Vector3f(x, 0.5f, z);
    shape.extents = Vector3f(hx, 1.0f, hz);
    shape.axes[0] = Vector3f(1, 0, 0);
    shape.axes[1] = Vector3f(0, 1, 0);
    shape.axes[2] = Vector3f(0, 0, 1);
    shape.bounds = MinMaxAABB(shape.centre - shape.extents, shape.centre + shape.extents);
    return shape;
}

// A 10 x 10-cell tile of side 10 at the origin.
std::vector<uint8_t> GridBlock(int version = 16)
{
    NavMeshBakeTile tile = MakeGridTile(0, 0, kCarveTileSize, 10);
    tile.version = version;
    return BakeNavMeshTile(tile);
}

class CarveTileTest : public LogCapture
{
protected:
    CarveTileStatus Carve(const std::vector<uint8_t>& block, const std::vector<CarveShape>& shapes)
    {
        return CarveTile(m_Blob, m_Size, block.data(), block.size(), int(shapes.size()), shapes.data(), kCarveHeight, kCarveRadius,
                         kCarveTileSize);
    }
    void TearDown() override
    {
        if (m_Blob != nullptr)
            GetNavMeshAllocator().free(m_Blob);
        LogCapture::TearDown();
    }
    unsigned char* m_Blob = nullptr;
    int m_Size = 0;
};

TEST_F(CarveTileTest, Statuses)
{
    const std::vector<uint8_t> block = GridBlock();
    struct Case { const char* name; std::vector<uint8_t> block; std::vector<CarveShape> shapes; CarveTileStatus status; bool blob; } cases[] = {
        {"no shape", std::vector<uint8_t>(), {}, kCarveTileUnchanged, false},
        {"version 15", GridBlock(15), {StandingBox(5, 5, 1, 1)}, kCarveTileInvalid, false},
        {"cut short", std::vector<uint8_t>(block.begin(), block.end() - 8), {StandingBox(5, 5, 1, 1)}, kCarveTileInvalid, false},
        {"far from the tile", block, {StandingBox(40, 40, 1, 1)}, kCarveTileUnchanged, false},
        {"high above the tile", block, {StandingBox(5, 5, 1, 1) }, kCarveTileUnchanged, false},
        {"another kind", block, {StandingBox(5, 5, 1, 1, 7)}, kCarveTileUnchanged, false},
        {"a box in the middle", block, {StandingBox(5, 5, 1, 1)}, kCarveTileCarved, true},
        {"a capsule in the middle", block, {StandingBox(5, 5, 1, 1, CarveShape::kCapsule)}, kCarveTileCarved, true},
        {"the whole tile", block, {StandingBox(5, 5, 6, 6)}, kCarveTileCarved, false},
    };
    cases[4].shapes[0].centre.y = 10.0f;
    cases[4].shapes[0].bounds = MinMaxAABB(Vector3f(4, 9, 4), Vector3f(6, 11, 6));
    for (Case& c : cases)
    {
        EXPECT_EQ(c.status, Carve(c.block, c.shapes)) << c.name;
        EXPECT_EQ(c.blob, m_Blob != nullptr) << c.name;
        EXPECT_EQ(c.blob, m_Size > 0) << c.name;
        if (m_Blob != nullptr)
        {
            EXPECT_EQ(kNavMeshSuccess, ValidateNavMeshTile(m_Blob, size_t(m_Size))) << c.name;
            GetNavMeshAllocator().free(m_Blob);
            m_Blob = nullptr;
        }
    }
    EXPECT_TRUE(Errors().empty());
}

void* RefusingAllocate(size_t)
{
    return nullptr;
}

// When the carved tile's memory cannot be had the tile is not reported as carved away: the
// failure has its own status, nothing is handed over, and the error is logged.
TEST_F(CarveTileTest, AllocationFailureKeepsTheBakedTile)
{
    const std::vector<uint8_t> block = GridBlock();
    NavMeshAllocator refusing = GetNavMeshAllocator();
    refusing.allocate = RefusingAllocate;
    SetNavMeshAllocator(&refusing);
    const CarveTileStatus status = Carve(block, {StandingBox(5, 5, 1, 1)});
    SetNavMeshAllocator(nullptr);
    EXPECT_EQ(kCarveTileFailed, status);
    EXPECT_EQ(nullptr, m_Blob);
    EXPECT_EQ(0, m_Size);
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("(0, 0) could not be carved"));
}

// The shortest way from start to end around the open square lo..hi (x and z): a visibility graph
// over the square's corners, searched by Dijkstra.
struct Point2 { double x, z; };

bool CrossesSquare(const Point2& a, const Point2& b, double lo, double hi)
{
    // Samples along the segment: any strictly inside the square blocks it.
    for (int i = 1; i < 1000; ++i)
    {
        const double t = i / 1000.0;
        const double x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
        if (x > lo + 1e-9 && x < hi - 1e-9 && z > lo + 1e-9 && z < hi - 1e-9)
            return true;
    }
    return false;
}

std::vector<Point2> VisibilityPath(const Point2& start, const Point2& end, double lo, double hi)
{
    std::vector<Point2> nodes = {start, end, {lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    const size_t n = nodes.size();
    std::vector<double> best(n, 1e30);
    std::vector<int> parent(n, -1);
    std::vector<bool> done(n, false);
    best[0] = 0;
    for (size_t step = 0; step < n; ++step)
    {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && (u == n || best[i] < best[u]))
                u = i;
        done[u] = true;
        for (size_t v = 0; v < n; ++v)
        {
            if (done[v] || CrossesSquare(nodes[u], nodes[v], lo, hi))
                continue;
            const double d = best[u] + std::hypot(nodes[v].x - nodes[u].x, nodes[v].z - nodes[u].z);
            if (d < best[v])
            {
                best[v] = d;
                parent[v] = int(u);
            }
        }
    }
    std::vector<Point2> path;
    for (int i = 1; i != -1; i = parent[size_t(i)])
        path.insert(path.begin(), nodes[size_t(i)]);
    return path;
}

// A 2 x 2 box at the tile's middle, widened by the radius 0.5, leaves the hole 3.5..6.5. The carved
// tile goes into the store and a path across it bends around the hole's corners as the visibility
// graph does, on either side of the hole.
TEST_F(CarveTileTest, CarvedTileAnswersPathsAroundTheHole)
{
    const std::vector<uint8_t> block = GridBlock();
    ASSERT_EQ(kCarveTileCarved, Carve(block, {StandingBox(5, 5, 1, 1)}));
    ASSERT_NE(nullptr, m_Blob);
    NavMesh mesh;
    ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{kCarveTileSize, kCarveHeight, kCarveRadius, 0.4f, 0.25f}));
    NavMeshTileRef ref = 0;
    ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(m_Blob, m_Size, kTileFreeData, 0, &ref));
    m_Blob = nullptr;                           // the store owns it now
    NavMeshQuery query;
    ASSERT_EQ(kNavMeshSuccess, query.Init(&mesh, 2048));
    NavMeshQueryFilter filter;

    // Inside the hole there is no ground.
    NavMeshPolyRef inside = 0;
    Vector3f nearest;
    query.FindNearestPoly(Vector3f(5, 0, 5), Vector3f(0.5f, 1, 0.5f), &filter, &inside, &nearest);
    EXPECT_EQ(0u, inside);

    // Ways whose polygon corridor holds the shortest way (a corridor may pass a grid vertex on
    // its far side, and the funnel then keeps that vertex).
    struct Case { Point2 start, end; } cases[] = {{{1, 4.6}, {9, 4.6}}, {{9, 4.6}, {1, 4.6}}, {{1, 5.4}, {9, 5.8}}, {{4.6, 1}, {5.2, 9}}};
    for (const Case& c : cases)
    {
        const Vector3f start(float(c.start.x), 0, float(c.start.z)), end(float(c.end.x), 0, float(c.end.z));
        NavMeshPolyRef startRef = 0, endRef = 0;
        ASSERT_EQ(kNavMeshSuccess, query.FindNearestPoly(start, Vector3f(0.1f, 1, 0.1f), &filter, &startRef, &nearest));
        ASSERT_EQ(kNavMeshSuccess, query.FindNearestPoly(end, Vector3f(0.1f, 1, 0.1f), &filter, &endRef, &nearest));
        ASSERT_NE(0u, startRef);
        ASSERT_NE(0u, endRef);
        ASSERT_EQ(kNavMeshInProgress, query.InitSlicedFindPath(startRef, endRef, start, end, &filter));
        int iterations = 0;
        ASSERT_EQ(kNavMeshSuccess, query.UpdateSlicedFindPath(65535, &iterations));
        int count = 0;
        ASSERT_EQ(kNavMeshSuccess, query.FinalizeSlicedFindPath(&count));
        std::vector<NavMeshPolyRef> corridor(512);
        ASSERT_EQ(kNavMeshSuccess, query.GetPath(corridor.data(), &count, 512));
        Vector3f points[64];
        uint8_t flags[64];
        NavMeshPolyRef refs[64];
        int pointCount = 0;
        ASSERT_TRUE(NavMeshStatusSucceeded(query.FindStraightPath(start, end, corridor.data(), count, points, flags, refs, &pointCount, 64)));

        const std::vector<Point2> expected = VisibilityPath(c.start, c.end, 3.5, 6.5);
        ASSERT_EQ(expected.size(), size_t(pointCount)) << c.start.x << "," << c.start.z;
        for (int i = 0; i < pointCount; ++i)
        {
            EXPECT_NEAR(expected[size_t(i)].x, points[i].x, 2e-3) << i;
            EXPECT_NEAR(expected[size_t(i)].z, points[i].z, 2e-3) << i;
        }
    }
}

// Tiles are carved on several threads at once: each carving of the same baked block by two
// overlapping obstacles, in shape order, gives the block a single thread gives.
TEST_F(CarveTileTest, CarvingsOnSeveralThreadsAgree)
{
    const std::vector<uint8_t> block = GridBlock();
    const std::vector<CarveShape> shapes = {StandingBox(4, 5, 1, 1), StandingBox(5.5f, 5.5f, 1, 0.5f, CarveShape::kCapsule)};
    ASSERT_EQ(kCarveTileCarved, Carve(block, shapes));
    const std::vector<uint8_t> serial(m_Blob, m_Blob + m_Size);
    const int kThreads = 4;
    std::vector<std::vector<uint8_t>> results(kThreads);
    std::vector<int> statuses(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            unsigned char* blob = nullptr;
            int size = 0;
            statuses[size_t(t)] = CarveTile(blob, size, block.data(), block.size(), int(shapes.size()), shapes.data(), kCarveHeight,
                                            kCarveRadius, kCarveTileSize);
            if (blob != nullptr)
            {
                results[size_t(t)].assign(blob, blob + size);
                GetNavMeshAllocator().free(blob);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(int(kCarveTileCarved), statuses[size_t(t)]) << t;
        EXPECT_EQ(serial, results[size_t(t)]) << t;
    }
}

// Two overlapping boxes (widened holes x 2..4 and 3..5, z 4..6) are both cut in one carving: the
// ground is gone under either hole and stays beside them.
TEST_F(CarveTileTest, OverlappingObstaclesCutTheirUnion)
{
    const std::vector<uint8_t> block = GridBlock();
    ASSERT_EQ(kCarveTileCarved, Carve(block, {StandingBox(3, 5, 0.5f, 0.5f), StandingBox(4, 5, 0.5f, 0.5f)}));
    NavMesh mesh;
    ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{kCarveTileSize, kCarveHeight, kCarveRadius, 0.4f, 0.25f}));
    ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(m_Blob, m_Size, kTileFreeData, 0, nullptr));
    m_Blob = nullptr;
    NavMeshQuery query;
    ASSERT_EQ(kNavMeshSuccess, query.Init(&mesh, 64));
    NavMeshQueryFilter filter;
    struct Case { float x, z; bool ground; } cases[] = {
        {2.2f, 5, false}, {3.5f, 4.2f, false}, {4.8f, 5.8f, false}, {1.8f, 5, true}, {5.2f, 5, true}, {3.5f, 6.2f, true}, {3.5f, 3.8f, true}};
    for (const Case& c : cases)
    {
        NavMeshPolyRef ref = 0;
        Vector3f nearest;
        query.FindNearestPoly(Vector3f(c.x, 0, c.z), Vector3f(0.05f, 1, 0.05f), &filter, &ref, &nearest);
        EXPECT_EQ(c.ground, ref != 0) << c.x << " " << c.z;
    }
}
}
