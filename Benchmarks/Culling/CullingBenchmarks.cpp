// Culling of 10,000 and 100,000 renderers on 8 workers: the node and box-against-planes tests
// alone, and the whole scene culling (visible nodes and their transforms gathered too), against
// what a user would write instead:
// a plain loop of the same node and plane tests on one thread, and oneTBB's parallel_for running
// the same tests into per-range slices compacted afterwards.

#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
const unsigned kWorkers = 8;

// The least a renderer can be: fixed transform information, one layer.
class StillRenderer : public BaseRenderer
{
public:
    explicit StillRenderer(const AABB& box) : BaseRenderer(kRendererMesh)
    {
        m_TransformInfo.worldAABB = box;
        m_TransformInfo.localAABB = AABB(Vector3f::zero, box.m_Extent);
        m_TransformInfo.worldMatrix.SetTranslate(box.m_Center);
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Tolva::Material> GetMaterial(int) const override { return PPtr<Tolva::Material>(); }

protected:
    void UpdateTransformInfo() override {}
};

// count renderers scattered through [-100, 100]³; about half lie in the camera's box [-50, 50] on x.
struct Scene
{
    std::vector<std::unique_ptr<StillRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> boxes;
    SceneCullingParameters parameters;

    explicit Scene(int count)
    {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> position(-100.0f, 100.0f);
        for (int i = 0; i < count; ++i)
        {
            const AABB box(Vector3f(position(random), position(random), position(random)), Vector3f(0.5f, 0.5f, 0.5f));
            renderers.push_back(std::make_unique<StillRenderer>(box));
            SceneNode node;
            node.renderer = renderers.back().get();
            node.layer = i % 4;
            nodes.push_back(node);
            boxes.push_back(box);
        }
        const Plane planes[6] = {Plane(Vector3f(1, 0, 0), 50), Plane(Vector3f(-1, 0, 0), 50), Plane(Vector3f(0, 1, 0), 200),
                                 Plane(Vector3f(0, -1, 0), 200), Plane(Vector3f(0, 0, 1), 200), Plane(Vector3f(0, 0, -1), 200)};
        parameters.SetCullingPlanes(planes, 6);
        parameters.cullingMask = ~(1u << 3);
        parameters.renderers[kDynamicRenderers].nodes = nodes.data();
        parameters.renderers[kDynamicRenderers].bounds = boxes.data();
        parameters.renderers[kDynamicRenderers].rendererCount = count;
    }
};

void EnsureWorkers()
{
    static bool created = [] {
        CreateJobQueue("Tolva Job System", "Worker Thread", kWorkers);
        return true;
    }();
    (void)created;
}

void BM_SceneCullingJobs(benchmark::State& state)
{
    EnsureWorkers();
    Scene scene(static_cast<int>(state.range(0)));
    size_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        results.sceneCullParameters = scene.parameters;
        results.InitRendererArrays();
        CullScene(results.sceneCullParameters, nullptr, results);
        visible = results.visibleNodes.size();
        benchmark::DoNotOptimize(results.visibleNodes.data());
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneCullingJobs)->Arg(10000)->Arg(100000)->UseRealTime();

// The node and plane tests alone, as culling runs them in jobs.
void BM_CullSceneObjectsJobs(benchmark::State& state)
{
    EnsureWorkers();
    Scene scene(static_cast<int>(state.range(0)));
    CullResults results;
    results.sceneCullParameters = scene.parameters;
    results.InitRendererArrays();
    for (auto _ : state)
    {
        CullSceneObjects(results.sceneCullParameters, results);
        benchmark::DoNotOptimize(results.cullingOutput.visible[kDynamicRenderers].size);
    }
    state.counters["visible"] = static_cast<double>(results.cullingOutput.visible[kDynamicRenderers].size);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CullSceneObjectsJobs)->Arg(10000)->Arg(100000)->UseRealTime();

// The same node and plane tests as one loop on the calling thread, into a preallocated list.
void BM_PlainLoopSameTests(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<int32_t> visible(scene.nodes.size());
    const SceneCullingParameters& p = scene.parameters;
    for (auto _ : state)
    {
        int kept = 0;
        for (size_t i = 0; i < scene.nodes.size(); ++i)
            if (IsNodeVisibleByLayerAndLOD(scene.nodes[i], p) && IntersectAABBPlaneBounds(scene.boxes[i], p.cullingPlanes, p.cullingPlaneCount))
                visible[static_cast<size_t>(kept++)] = static_cast<int32_t>(i);
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopSameTests)->Arg(10000)->Arg(100000)->UseRealTime();

// oneTBB's parallel_for over ranges of 256 with the same threads, each range testing into its
// own slice, then the slices compacted in order.
void BM_TbbParallelForSameTests(benchmark::State& state)
{
    static tbb::task_arena arena(static_cast<int>(kWorkers) + 1);
    Scene scene(static_cast<int>(state.range(0)));
    const size_t count = scene.nodes.size();
    const size_t grain = 256;
    const size_t ranges = (count + grain - 1) / grain;
    std::vector<int32_t> visible(count);
    std::vector<int32_t> survivors(ranges);
    const SceneCullingParameters& p = scene.parameters;
    for (auto _ : state)
    {
        arena.execute([&] {
            tbb::parallel_for(size_t(0), ranges, [&](size_t r) {
                const size_t first = r * grain, end = std::min(count, first + grain);
                int32_t* out = visible.data() + first;
                int kept = 0;
                for (size_t i = first; i < end; ++i)
                    if (IsNodeVisibleByLayerAndLOD(scene.nodes[i], p) &&
                        IntersectAABBPlaneBoundsSimd(scene.boxes[i], p.optimizedPlanes, p.optimizedPlaneCount))
                        out[kept++] = static_cast<int32_t>(i);
                survivors[r] = kept;
            });
        });
        int32_t total = 0;
        for (size_t r = 0; r < ranges; ++r)
        {
            std::copy(visible.data() + r * grain, visible.data() + r * grain + survivors[r], visible.data() + total);
            total += survivors[r];
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TbbParallelForSameTests)->Arg(10000)->Arg(100000)->UseRealTime();
}
