// One crowd update of 1,000 avoiding agents crossing a 100 x 100 mesh (one tile of 50 x 50 cells)
// in two streams towards each other past a row of 20 standing capsule and box obstacles, with the
// job steps (steering, avoidance among them) on worker threads (the argument: 8, and 1 for
// machines that lend a benchmark two threads) against the same update without workers, all of it
// on the calling thread. Each run builds the crowd anew and lets it plan and start walking for 30
// updates before the timed ones.

#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kAgents = 1000;
const int kObstacles = 20;
const float kSize = 100.0f;
const float kDeltaTime = 1.0f / 30.0f;

struct World
{
    World()
    {
        mesh.Init(NavMeshParams{kSize, 2.0f, 0.5f, 0.4f, 0.25f});
        block = BakeNavMeshTile(MakeGridTile(0, 0, kSize, 50));
        NavMeshTileRef ref = 0;
        mesh.AddTile(block.data(), int(block.size()), 0, 0, &ref);
    }

    NavMesh mesh;
    std::vector<uint8_t> block;
};

World& GetWorld()
{
    static World world;
    return world;
}

void PopulateCrowd(CrowdManager& crowd)
{
    crowd.Init(4);
    crowd.SetNavMesh(&GetWorld().mesh, nullptr, 5.0f, 4096);
    const uint8_t flags = kCrowdObstacleAvoidance | kCrowdAutoBraking | kCrowdAutoRepath;
    for (int k = 0; k < kAgents; ++k)
    {
        const bool left = k % 2 == 0;
        const int row = k / 2 / 10;
        const float x = left ? 2.0f + float(k / 2 % 10) * 1.5f : kSize - 2.0f - float(k / 2 % 10) * 1.5f;
        const float z = 1.0f + float(row) * 2.0f;
        const CrowdAgentParams params = {0.4f, 2.0f, 8.0f, 3.5f, 0.0f, ~0u, uint8_t(40 + k % 3 * 10), flags, 3, 0};
        const CrowdAgentHandle h = crowd.AddAgent(Vector3f(x, 0, z), params);
        crowd.RequestMoveTarget(h, Vector3f(kSize - x, 0, kSize - z));
    }
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int k = 0; k < kObstacles; ++k)
    {
        int obstacle = -1;
        crowd.AddObstacle(obstacle);
        crowd.SetObstaclePositionVelocity(obstacle, Vector3f(kSize * 0.5f, 0.5f, 2.5f + float(k) * 5.0f), Vector3f(0, 0, 0));
        if (k % 2 == 0)
            crowd.SetObstacleCapsule(obstacle, Vector3f(0.6f, 1.5f, 0.6f), axes);
        else
            crowd.SetObstacleBox(obstacle, Vector3f(0.8f, 1.0f, 0.8f), axes);
    }
    for (int frame = 0; frame < 30; ++frame)
        crowd.Update(kDeltaTime);
}

void BM_CrowdUpdate(benchmark::State& state)
{
    const unsigned workers = unsigned(state.range(0));
    if (workers > 0)
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
    {
        CrowdManager crowd;
        crowd.SetIterationsPerFrame(100000);
        PopulateCrowd(crowd);
        for (auto _ : state)
            crowd.Update(kDeltaTime);
        state.counters["jobs"] = double(crowd.GetLastJobCount());
        state.SetItemsProcessed(state.iterations() * kAgents);
    }
    if (workers > 0)
        DestroyJobSystem();
}
}

BENCHMARK(BM_CrowdUpdate)->ArgName("workers")->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
