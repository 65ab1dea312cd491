// One carving pass over 64 tiles (8 x 8 tiles of 10 x 10 cells) under 64 turned box obstacles,
// one over every tile, with the tile jobs on 8 workers (the argument; 0 runs every job on the
// calling thread, as without a job queue). Each iteration moves every obstacle, which makes every
// tile be carved again, and applies the results, as the navigation manager's obstacle update and
// the next navigation update do.

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
const int kTilesPerSide = 8;
const float kTileSize = 10.0f;

class Box : public CarveShapeSource
{
public:
    void Place(const Vector3f& centre)
    {
        m_Shape.kind = CarveShape::kBox;
        m_Shape.centre = centre;
        m_Shape.extents = Vector3f(1.5f, 1.0f, 0.8f);
        m_Shape.axes[0] = Vector3f(0.8f, 0, 0.6f);
        m_Shape.axes[1] = Vector3f(0, 1, 0);
        m_Shape.axes[2] = Vector3f(-0.6f, 0, 0.8f);
        const Vector3f half = RotatedExtents(m_Shape.extents, m_Shape.axes[0], m_Shape.axes[1], m_Shape.axes[2]);
        m_Shape.bounds = MinMaxAABB(centre - half, centre + half);
        ++m_Version;
    }
    int GetCarveVersion() const override { return m_Version; }
    void GetCarveShape(CarveShape& shape) const override { shape = m_Shape; }

private:
    CarveShape m_Shape;
    int m_Version = 0;
};

struct World
{
    World()
    {
        // The threads' temporary allocators, as the player's start-up sets them up.
        InitializeMemory();
        ExecuteInitializations();
        NavMeshData::RegisterClassA();
        Object::InitializeAllClasses();
        CreateNavMeshManager();
        NavMeshData* data = static_cast<NavMeshData*>(Object::Produce(NavMeshData::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        data->SetNavMeshParams(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.1f});
        for (int y = 0; y < kTilesPerSide; ++y)
            for (int x = 0; x < kTilesPerSide; ++x)
            {
                NavMeshTileData block;
                NavMeshBakeTile tile = MakeGridTile(x, y, kTileSize, 10);
                for (uint8_t b : BakeNavMeshTile(tile))
                    block.m_MeshData.push_back(b);
                data->GetNavMeshTiles().push_back(std::move(block));
            }
        GetNavMeshManagerPtr()->AddNavMeshData(1, data);
        if (GetNavMeshManagerPtr()->GetCarving() == nullptr)
        {
            std::fprintf(stderr, "The tiles did not load\n");
            std::exit(1);
        }
        boxes.resize(size_t(kTilesPerSide * kTilesPerSide));
        handles.assign(boxes.size(), -1);
    }
    std::vector<Box> boxes;
    std::vector<int> handles;
};

World& GetWorld()
{
    static World world;
    return world;
}

// Every box within its own tile, shifted a little each pass.
void PlaceBoxes(World& world, int pass)
{
    const float shift = 0.1f * float(pass % 5);
    for (int y = 0; y < kTilesPerSide; ++y)
        for (int x = 0; x < kTilesPerSide; ++x)
            world.boxes[size_t(y * kTilesPerSide + x)].Place(
                Vector3f(kTileSize * (float(x) + 0.5f) + shift, 0.5f, kTileSize * (float(y) + 0.5f) - shift));
}

void BM_CarveTiles(benchmark::State& state)
{
    World& world = GetWorld();
    const unsigned workers = unsigned(state.range(0));
    if (workers > 0)
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
    NavMeshCarving& carving = *GetNavMeshManagerPtr()->GetCarving();
    for (size_t i = 0; i < world.boxes.size(); ++i)
    {
        if (world.handles[i] == -1)
            carving.AddObstacle(world.boxes[i], world.handles[i]);
    }
    int pass = 0;
    for (auto _ : state)
    {
        PlaceBoxes(world, pass++);
        carving.Prepare();
        if (carving.GetPendingJobCount() == 0)
            state.SkipWithError("nothing to carve");
        carving.ScheduleClipping();
        carving.ApplyResults();
    }
    state.counters["tiles"] = benchmark::Counter(double(kTilesPerSide * kTilesPerSide) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    if (workers > 0)
        DestroyJobSystem();
}
BENCHMARK(BM_CarveTiles)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
}
