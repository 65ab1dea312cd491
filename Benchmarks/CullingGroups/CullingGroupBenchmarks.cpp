// One camera's cull of a script's culling group of 10,000 spheres with three band distances
// (visibility against the camera's planes, the distance bands and the change events), on 8 job
// workers against the same work on the main thread alone (no workers), which is what the group
// does on a machine without workers.

#include "Runtime/Camera/TestFixtures/BoxCullingCamera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
const int kSpheres = 10000;
const int kCamera = 7;
int gEvents = 0;

void CountEvents(CullingGroup&, const CullingGroupEvent*, int count)
{
    gEvents += count;
}

CullingParameters BoxView(float half)
{
    CullingParameters parameters;
    CalculateCullingParameters(BoxCullingCamera(half), parameters);
    return parameters;
}

// Spheres scattered through [-100, 100]³; the camera's box alternates between two sizes so that
// every frame some spheres change and events are sent.
void CullGroup(benchmark::State& state, unsigned workers)
{
    if (workers > 0)
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
    std::mt19937 random(99);
    std::uniform_real_distribution<float> position(-100.0f, 100.0f);
    std::vector<Sphere> spheres;
    for (int i = 0; i < kSpheres; ++i)
        spheres.push_back(Sphere(Vector3f(position(random), position(random), position(random)), 1.0f));
    CullingGroupManager::SetEventSink(CountEvents);
    CullingGroup* group = new CullingGroup();
    group->SetTargetCamera(kCamera);
    group->SetBoundingSpheres(spheres.data(), kSpheres, 0);
    const float distances[] = {20.0f, 60.0f, 1000.0f};
    group->SetBoundingDistances(distances, 3);
    const CullingParameters views[] = {BoxView(50.0f), BoxView(60.0f)};
    int frame = 0;
    for (auto _ : state)
        GetCullingGroupManager().CullAndSendEvents(views[frame++ & 1], kCamera);
    state.SetItemsProcessed(state.iterations() * kSpheres);
    state.counters["events per frame"] = double(gEvents) / double(state.iterations());
    gEvents = 0;
    delete group;
    CullingGroupManager::SetEventSink(nullptr);
    if (workers > 0)
        DestroyJobSystem();
}

void BM_CullingGroup10000_8Workers(benchmark::State& state) { CullGroup(state, 8); }
void BM_CullingGroup10000_NoWorkers(benchmark::State& state) { CullGroup(state, 0); }

BENCHMARK(BM_CullingGroup10000_8Workers)->UseRealTime();
BENCHMARK(BM_CullingGroup10000_NoWorkers)->UseRealTime();
}
