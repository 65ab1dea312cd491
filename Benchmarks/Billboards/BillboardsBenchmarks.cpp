// 10,000 quad billboards of one shape a frame, gathered, written and drawn by the billboard batch
// manager with its geometry jobs on 8 workers and on none (the jobs then run on the main thread
// as their fence is put), and what a user would write instead: one plain loop writing the same
// vertices and indices into one buffer.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kBillboards = 10000;

// Keeps the buffers' bytes for the jobs to write; a draw is only counted, as a device hands it on.
class CountingDevice : public StorageGfxDevice
{
public:
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int, VertexDeclaration*,
                     const ChannelAssigns&) override
    {
        ++drawCalls;
    }
    int drawCalls = 0;
};

struct Field
{
    Field()
    {
        ExecuteInitializations();
        SetGfxDevice(&device);
        channels.Bind(0, 0);
        quad = CreateSharedBillboardData();
        quad->vertices = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        quad->indices = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < kBillboards; ++i)
            positions.push_back(Vector3f(float(i % 100), 0, float(i / 100)));
    }
    CountingDevice device;
    ChannelAssigns channels;
    SharedBillboardData* quad;
    std::vector<Vector3f> positions;
};

Field& GetField()
{
    static Field field;
    return field;
}

void BatchManager(benchmark::State& state)
{
    Field& f = GetField();
    CreateJobQueue("Tolva Job System", "Worker Thread", static_cast<unsigned>(state.range(0)));
    BillboardBatchManager manager;
    for (auto _ : state)
    {
        manager.BeginBatch(kBillboards);
        for (const Vector3f& position : f.positions)
            manager.AddBillboard(f.quad, position, 1, 2, 0.5f, 0);
        benchmark::DoNotOptimize(manager.FlushBatch(f.channels));
        f.device.ResetDynamicVBs(AdvanceDynamicVBOFrame());
    }
    DestroyJobSystem();
    state.SetItemsProcessed(state.iterations() * kBillboards);
}

void PlainLoop(benchmark::State& state)
{
    Field& f = GetField();
    std::vector<BillboardEntry> entries;
    std::vector<BillboardVertex> vertices(kBillboards * 4);
    std::vector<uint16_t> indices(kBillboards * 6);
    for (auto _ : state)
    {
        entries.clear();
        for (const Vector3f& position : f.positions)
            entries.push_back(BillboardEntry{f.quad, position, 1, 2, 0.5f, 0});
        // groups of 16384 quads keep the indices in 16 bits, as the manager's do
        for (int first = 0; first < kBillboards; first += 16384)
        {
            const int end = first + 16384 < kBillboards ? first + 16384 : kBillboards;
            WriteBillboardGeometry(vertices.data() + first * 4, indices.data() + first * 6, *f.quad, entries.data() + first, 0, end - first);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kBillboards);
}
}

BENCHMARK(BatchManager)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
