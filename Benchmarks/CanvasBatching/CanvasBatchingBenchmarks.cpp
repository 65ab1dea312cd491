// 10,000 canvas elements, a grid of 5,000 buttons (a background of one material under a label
// of another, each label overlapping its own background only) sorted for batching: the canvas's
// own sort (depths from the overlap grid, then depth, material, texture and position) against
// std::sort of the same records by (depth, material, texture), their depths known beforehand,
// which is what a hand-written UI renderer that sorts its draws would do. The ratio of the two
// times (std::sort over ours) is the figure to watch.

#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const int kButtons = 5000;

BatchInstruction MakeRect(int index, float x, float y, float w, float h, int material, int texture)
{
    BatchInstruction made;
    std::memset(static_cast<void*>(&made), 0, sizeof(made));
    made.material = material;
    made.textureID = texture;
    made.subMesh.vertexCount = 4;
    made.subMesh.indexCount = 6;
    made.transform = Matrix4x4f::identity;
    const float low[4] = {x, y, -(x + w), -(y + h)};
    const float high[4] = {x + w, y + h, -x, -y};
    std::memcpy(made.overlapLow, low, sizeof(low));
    std::memcpy(made.overlapHigh, high, sizeof(high));
    made.color = ColorRGBAf(1, 1, 1, 1);
    made.groupAlpha = 1;
    made.isFlatZ = 1;
    made.visible = 1;
    made.instructionIndex = index;
    return made;
}

// Buttons of 100 x 30 on a 50-column grid, 10 units apart; each label inside its background.
std::vector<BatchInstruction> MakeButtons()
{
    std::vector<BatchInstruction> records;
    records.reserve(2 * kButtons);
    for (int b = 0; b < kButtons; ++b)
    {
        const float x = float(b % 50) * 110;
        const float y = float(b / 50) * 40;
        records.push_back(MakeRect(int(records.size()), x, y, 100, 30, 1, 10));
        records.push_back(MakeRect(int(records.size()), x + 10, y + 5, 80, 20, 2, 20));
    }
    return records;
}

void CanvasSortForBatching(benchmark::State& state)
{
    ExecuteInitializations();
    const std::vector<BatchInstruction> records = MakeButtons();
    std::vector<BatchInstruction> sorted(records.size());
    for (auto _ : state)
    {
        SortForBatching(records.data(), int(records.size()), sorted.data());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(records.size()));
}
BENCHMARK(CanvasSortForBatching)->Unit(benchmark::kMicrosecond);

struct KnownDepth
{
    int depth;
    BatchInstruction record;
};

void StdSortByDepthMaterialTexture(benchmark::State& state)
{
    const std::vector<BatchInstruction> records = MakeButtons();
    std::vector<KnownDepth> input;
    for (const BatchInstruction& record : records)
        input.push_back({record.material == 1 ? 0 : 1, record});
    std::vector<KnownDepth> work;
    for (auto _ : state)
    {
        work = input;
        std::sort(work.begin(), work.end(), [](const KnownDepth& a, const KnownDepth& b) {
            if (a.depth != b.depth)
                return a.depth < b.depth;
            if (a.record.material != b.record.material)
                return a.record.material < b.record.material;
            return uint32_t(a.record.textureID) < uint32_t(b.record.textureID);
        });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(records.size()));
}
BENCHMARK(StdSortByDepthMaterialTexture)->Unit(benchmark::kMicrosecond);
}
