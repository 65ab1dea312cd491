// 10,000 path queries between fixed pseudo-random pairs of polygons on a 16 x 16-tile mesh (4 x 4
// cells a tile, one cell of every tile left out), by the navigation query and by a plain A* over
// the polygon graph (centroid distances, std::priority_queue, std::unordered_map).

#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <unordered_map>
#include <vector>

namespace
{
// Times two path searches over one shared set of start and goal polygons, so that their rates can
// be compared directly. The first benchmark to run builds the mesh, the polygon centres and the
// query pairs through a function-local static, outside either timed loop, and the other reuses
// them. One benchmark iteration answers the whole set of pairs, and the summed path lengths are
// kept as a result so that the searches cannot be optimised away.
const int kTiles = 16;
const int kQueries = 10000;

struct World
{
    World()
    {
        // The first value, 10, is the tile size and must match the one given to MakeGridTile
        // below.
        mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f});
        blocks.reserve(kTiles * kTiles);
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
            {
                // The omitted cell index stays within a tile's 16 cells and varies by tile: x = 1,
                // y = 2 gives (7 + 6) % 16 = 13.
                blocks.push_back(BakeNavMeshTile(MakeGridTile(x, y, 10.0f, 4, {(x * 7 + y * 3) % 16})));
                NavMeshTileRef ref = 0;
                // AddTile receives a raw pointer into the block, which the world keeps for as long
                // as it keeps the mesh.
                mesh.AddTile(blocks.back().data(), int(blocks.back().size()), 0, 0, &ref);
                // One of 16 cells is missing, so each tile has polygons 0 to 14, and the mesh 256
                // * 15 = 3840.
                for (int i = 0; i < 15; ++i)
                {
                    // The tile reference leaves the polygon index bits zero, so OR-ing in the
                    // index names a polygon of that tile.
                    const NavMeshPolyRef poly = ref | NavMeshPolyRef(i);
                    Vector3f verts[6];
                    const int count = mesh.GetPolyGeometry(poly, verts, nullptr, 0);
                    Vector3f centre(0, 0, 0);
                    for (int k = 0; k < count; ++k)
                        centre += verts[k];
                    polys.push_back(poly);
                    centres[poly] = centre / float(count);
                }
            }
        query.Init(&mesh, 4096);
        uint32_t state = 12345;
        for (int i = 0; i < kQueries; ++i)
        {
            // The unsigned state wraps modulo 2^32. The low bits of such a generator repeat
            // quickly, so the picks below drop eight of them.
            state = state * 1664525u + 1013904223u;
            const NavMeshPolyRef a = polys[(state >> 8) % polys.size()];
            state = state * 1664525u + 1013904223u;
            const NavMeshPolyRef b = polys[(state >> 8) % polys.size()];
            pairs.push_back({a, b});
        }
    }

    NavMesh mesh;
    NavMeshQuery query;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<NavMeshPolyRef> polys;
    std::unordered_map<NavMeshPolyRef, Vector3f> centres;
    std::vector<std::pair<NavMeshPolyRef, NavMeshPolyRef>> pairs;
};

World& GetWorld()
{
    static World world;
    return world;
}

int PlainAStar(const NavMesh& mesh, const std::unordered_map<NavMeshPolyRef, Vector3f>& centres, NavMeshPolyRef start,
               NavMeshPolyRef goal, std::vector<NavMeshPolyRef>& path)
{
    struct Entry
    {
        float total;
        NavMeshPolyRef ref;
        // Reversed on purpose: std::priority_queue pops its largest element, and this makes that
        // the smallest total.
        bool operator<(const Entry& o) const { return total > o.total; }
    };
    std::priority_queue<Entry> open;
    std::unordered_map<NavMeshPolyRef, std::pair<float, NavMeshPolyRef>> best;     // cost, parent
    const Vector3f& target = centres.at(goal);
    // Parent 0 marks the start and ends the walk back from the goal.
    best[start] = {0.0f, 0};
    open.push({Magnitude(target - centres.at(start)), start});
    while (!open.empty())
    {
        const Entry top = open.top();
        open.pop();
        // The straight-line estimate never exceeds the remaining centre-to-centre cost, so the
        // goal's cost is final once it is popped.
        if (top.ref == goal)
            break;
        // A polygon can be queued more than once. A stale entry reads the current best cost here,
        // and its neighbours then fail the improvement test.
        const float cost = best[top.ref].first;
        const Vector3f& here = centres.at(top.ref);
        for (const NavMeshLink* link = mesh.GetFirstLink(top.ref); link != nullptr; link = mesh.GetLink(link->next))
        {
            const Vector3f& there = centres.at(link->ref);
            const float next = cost + Magnitude(there - here);
            auto found = best.find(link->ref);
            if (found != best.end() && found->second.first <= next)
                continue;
            best[link->ref] = {next, top.ref};
            open.push({next + Magnitude(target - there), link->ref});
        }
    }
    path.clear();
    // Follows parents from goal to start, so the path is in reverse order and includes both ends.
    // An unreached goal has no entry and gives an empty path.
    for (NavMeshPolyRef ref = goal; ref != 0 && best.count(ref) != 0; ref = best[ref].second)
        path.push_back(ref);
    return int(path.size());
}

void BM_NavMeshQuery(benchmark::State& state)
{
    World& world = GetWorld();
    NavMeshQueryFilter filter;
    NavMeshPolyRef path[1024];
    for (auto _ : state)
    {
        int total = 0;
        for (const auto& pair : world.pairs)
        {
            world.query.InitSlicedFindPath(pair.first, pair.second, world.centres[pair.first], world.centres[pair.second], &filter);
            int iterations = 0, count = 0;
            // The sliced search gets one large iteration budget here instead of being spread over
            // several updates.
            world.query.UpdateSlicedFindPath(65535, &iterations);
            world.query.FinalizeSlicedFindPath(&count);
            world.query.GetPath(path, &count, 1024);
            total += count;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_PlainAStar(benchmark::State& state)
{
    World& world = GetWorld();
    std::vector<NavMeshPolyRef> path;
    for (auto _ : state)
    {
        int total = 0;
        for (const auto& pair : world.pairs)
            total += PlainAStar(world.mesh, world.centres, pair.first, pair.second, path);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
}

BENCHMARK(BM_NavMeshQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAStar)->Unit(benchmark::kMillisecond);
