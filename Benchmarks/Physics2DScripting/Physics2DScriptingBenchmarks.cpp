// What a script pays to cast rays through the 2D bindings: 10,000 Physics2D.RaycastNonAlloc calls
// from C# (each into the same 4-slot RaycastHit2D array) through a 40 x 25 field of unit boxes
// (1,000 static BoxCollider2D, 2 units apart), against the module's native buffered ray cast of
// the same rays into a native 4-slot buffer, the query the binding runs. Compare the two
// items-per-second figures: the script's should keep at least half of the native one's.

#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
const int   kColumns = 40;
const int   kRows = 25;
const int   kRays = 10000;
const int   kSlots = 4;
const float kRayLength = 20.0f;

struct Rays
{
    std::vector<Vector2f> origins;
    std::vector<Vector2f> directions;
};

const Rays& GetRays()
{
    static const Rays rays = [] {
        Rays made;
        uint32_t seed = 12345u;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kRays; ++i)
        {
            made.origins.push_back(Vector2f(next() * 80.0f - 1.0f, next() * 50.0f - 1.0f));
            const float angle = next() * 6.2831853f;
            made.directions.push_back(Vector2f(std::cos(angle), std::sin(angle)));
        }
        return made;
    }();
    return rays;
}

// The script world with the 2D module loaded and set up, and the field of boxes; once per program.
MonoClass* StartFieldOfBoxes()
{
    static MonoClass* const probe = [] {
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ModuleManager::Get().ProvideModule("Physics2D", RegisterModule_Physics2D);
        MonoClass* klass = StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaPhysics2DBenchmarks.dll", "RaycastProbe");
        ModuleManager::Get().InvokeSetup();
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            Tolva::GameObject& box = CreateGameObject("Box", "Transform", nullptr);
            box.QueryComponent<Transform>()->SetPosition(Vector3f(float(i % kColumns) * 2.0f, float(i / kColumns) * 2.0f, 0.0f));
            AddComponent(box, BoxCollider2D::GetClassIDStatic(), nullptr, nullptr);
        }
        return klass;
    }();
    return probe;
}

// The hits the native query finds over all rays: what the script's pass must count too.
int NativeHits(RaycastHit2D* buffer)
{
    const Rays& rays = GetRays();
    const float infinity = std::numeric_limits<float>::infinity();
    const QueryFilter2D filter = {-1 & ~(1 << 2), -infinity, infinity};
    int hits = 0;
    for (int i = 0; i < kRays; ++i)
        hits += Physics2DQueries::Raycast(rays.origins[i], rays.directions[i], kRayLength, filter, buffer, kSlots);
    return hits;
}

MonoArray* NewVectorArray(const std::vector<Vector2f>& values)
{
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), values.size());
    std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector2f)), values.data(), values.size() * sizeof(Vector2f));
    return reinterpret_cast<MonoArray*>(array);
}

void BM_RaycastNonAllocFromScript(benchmark::State& state)
{
    MonoClass* probe = StartFieldOfBoxes();
    MonoMethod* newResults = mono_class_get_method_from_name(probe, "NewResults", 1);
    MonoMethod* castAll = mono_class_get_method_from_name(probe, "CastAll", 4);
    if (newResults == nullptr || castAll == nullptr)
    {
        state.SkipWithError("the ray-cast probe is missing");
        return;
    }
    RaycastHit2D buffer[kSlots];
    const int expected = NativeHits(buffer);
    MonoObject* exception = nullptr;
    int slots = kSlots;
    void* resultArguments[] = {&slots};
    const uint32_t results = mono_gchandle_new(mono_runtime_invoke(newResults, nullptr, resultArguments, &exception), 1);
    const uint32_t origins = mono_gchandle_new(reinterpret_cast<MonoObject*>(NewVectorArray(GetRays().origins)), 1);
    const uint32_t directions = mono_gchandle_new(reinterpret_cast<MonoObject*>(NewVectorArray(GetRays().directions)), 1);
    float distance = kRayLength;
    void* arguments[] = {mono_gchandle_get_target(origins), mono_gchandle_get_target(directions), &distance, mono_gchandle_get_target(results)};
    for (auto _ : state)
    {
        MonoObject* hits = mono_runtime_invoke(castAll, nullptr, arguments, &exception);
        if (exception != nullptr || hits == nullptr || *static_cast<int*>(mono_object_unbox(hits)) != expected)
        {
            state.SkipWithError("the script did not find the native query's hits");
            break;
        }
    }
    state.counters["hits per pass"] = double(expected);
    mono_gchandle_free(directions);
    mono_gchandle_free(origins);
    mono_gchandle_free(results);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastNonAllocFromScript)->Unit(benchmark::kMillisecond);

void BM_RaycastNativeQuery(benchmark::State& state)
{
    StartFieldOfBoxes();
    RaycastHit2D buffer[kSlots];
    int hits = 0;
    for (auto _ : state)
        hits = NativeHits(buffer);
    benchmark::DoNotOptimize(hits);
    state.counters["hits per pass"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastNativeQuery)->Unit(benchmark::kMillisecond);
}
