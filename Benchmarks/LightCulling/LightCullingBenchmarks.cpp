// The view test of 2,000 local lights as a camera's light culling runs it: on the job queue with
// 8 workers (and 1, the calling thread helping) against the same test with no workers, where the calling thread runs it
// alone, as a user who keeps the cull single-threaded would.

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// count lights of radius 2 to 10 scattered through [-100, 100]³ around a box view [-50, 50]³:
// on screen, faded and culled ones.
struct LightField
{
    std::vector<Sphere> spheres;
    std::vector<LocalLightCullResult> results;
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), 50), Plane(Vector3f(-1, 0, 0), 50), Plane(Vector3f(0, 1, 0), 50),
                       Plane(Vector3f(0, -1, 0), 50), Plane(Vector3f(0, 0, 1), 50), Plane(Vector3f(0, 0, -1), 50)};

    explicit LightField(int count) : results(static_cast<size_t>(count))
    {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> position(-100.0f, 100.0f);
        std::uniform_real_distribution<float> radius(2.0f, 10.0f);
        for (int i = 0; i < count; ++i)
            spheres.push_back(Sphere(Vector3f(position(random), position(random), position(random)), radius(random)));
    }
};

// Arguments: lights, workers (0: no job queue).
void BM_LocalLightCulling(benchmark::State& state)
{
    const unsigned workers = static_cast<unsigned>(state.range(1));
    if (workers > 0)
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
    LightField field(static_cast<int>(state.range(0)));
    LocalLightCulling culling;
    culling.planes = field.planes;
    culling.planeCount = 6;
    culling.spheres = field.spheres.data();
    culling.count = static_cast<int>(field.spheres.size());
    culling.results = field.results.data();
    for (auto _ : state)
    {
        JobFence fence = JobFence();
        ScheduleLocalLightCulling(fence, culling);
        SyncJobFence(fence);
        benchmark::DoNotOptimize(field.results.data());
    }
    int onScreen = 0;
    for (const LocalLightCullResult& result : field.results)
        onScreen += result.onScreen ? 1 : 0;
    state.counters["onScreen"] = onScreen;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (workers > 0)
        DestroyJobSystem();
}
BENCHMARK(BM_LocalLightCulling)->Args({2000, 0})->Args({2000, 1})->Args({2000, 8})->UseRealTime();
}
