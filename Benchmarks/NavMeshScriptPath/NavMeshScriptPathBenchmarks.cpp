// NavMesh.CalculatePath called from a script against the navigation manager's polygon path query
// called from C++ with the same filter, over a 40 x 40 floor of 20 x 20 squares with every third
// square of every other row left out, from one corner to the other. Both are timed in turn in
// every pass, so they meet the same load; the counters give each one's microseconds per path and
// the rate ratio native/script (the script should keep at least 80 % of the native rate: at
// least 0.8).

#include "Benchmarks/Common/Elapsed.h"
#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/AI/AIModule.h"
#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/NavMeshData.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
const float kTileSize = 40.0f;
const int kCells = 20;
const int kPathsPerPass = 200;
const float kFromX = 1.0f, kFromZ = 1.0f, kToX = 39.0f, kToZ = 39.0f;

// The navigation module's classes join the start-up registry as the player's module list adds them.
void RegisterNavigationModule()
{
    RegisterModule_AI();
}

// The script world with the probe assembly and the floor loaded; once per program.
MonoClass* StartScriptWorld()
{
    static MonoClass* const probe = [] {
        MonoClass* klass = ::StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaNavMeshPathProbe.dll", "NavMeshPathProbe",
                                              RegisterNavigationModule);
        CreateNavMeshManager();
        NavMeshData* data = static_cast<NavMeshData*>(Object::Produce(NavMeshData::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        data->SetNavMeshParams(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.1f});
        std::vector<int> holes;
        for (int row = 1; row < kCells - 1; row += 2)
            for (int column = row % 3; column < kCells - 1; column += 3)
                holes.push_back(row * kCells + column);
        NavMeshTileData block;
        for (uint8_t b : BakeNavMeshTile(MakeGridTile(0, 0, kTileSize, kCells, holes)))
            block.m_MeshData.push_back(b);
        data->GetNavMeshTiles().push_back(std::move(block));
        GetNavMeshManagerPtr()->AddNavMeshData(1, data);
        if (GetNavMeshManagerPtr()->GetNavMesh() == nullptr)
        {
            std::fprintf(stderr, "The floor did not load\n");
            std::exit(1);
        }
        return klass;
    }();
    return probe;
}

using TolvaBench::Clock;
using TolvaBench::MicrosecondsSince;

void BM_CalculatePath(benchmark::State& state)
{
    // The runtime's entry points are resolved when it starts: start it before naming one.
    MonoClass* probe = StartScriptWorld();
    MonoMethod* calculate = mono_class_get_method_from_name(probe, "CalculatePaths", 5);
    MonoMethod* corners = mono_class_get_method_from_name(probe, "Corners", 0);
    const NavMeshManager& manager = *GetNavMeshManagerPtr();
    NavMeshQueryFilter filter;
    filter.SetIncludeFlags(~0u);
    NavMeshPath path;
    int count = kPathsPerPass;
    float fromX = kFromX, fromZ = kFromZ, toX = kToX, toZ = kToZ;
    void* arguments[] = {&count, &fromX, &fromZ, &toX, &toZ};
    double script = 0.0, native = 0.0;
    int scriptFound = 0, nativeFound = 0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        MonoObject* exception = nullptr;
        MonoObject* found = mono_runtime_invoke(calculate, nullptr, arguments, &exception);
        script += MicrosecondsSince(start);
        if (exception != nullptr || found == nullptr)
        {
            state.SkipWithError("the script's path query raised");
            break;
        }
        scriptFound += *static_cast<int*>(mono_object_unbox(found));

        start = Clock::now();
        for (int i = 0; i < kPathsPerPass; ++i)
        {
            path.polygons.clear();
            nativeFound += manager.CalculatePolygonPath(path, Vector3f(kFromX, 0, kFromZ), Vector3f(kToX, 0, kToZ), filter) > 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(path.polygons.data());
        native += MicrosecondsSince(start);
    }
    const double paths = double(state.iterations()) * kPathsPerPass;
    MonoObject* exception = nullptr;
    MonoObject* cornerCount = mono_runtime_invoke(corners, nullptr, nullptr, &exception);
    state.counters["corners"] = cornerCount != nullptr ? *static_cast<int*>(mono_object_unbox(cornerCount)) : 0;
    state.counters["polygons"] = double(path.polygons.size());
    state.counters["found"] = double(scriptFound + nativeFound) / (2.0 * paths);
    state.counters["script_us"] = script / paths;
    state.counters["native_us"] = native / paths;
    state.counters["native/script"] = native / script;
    state.SetItemsProcessed(int64_t(paths));
}
}

BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
