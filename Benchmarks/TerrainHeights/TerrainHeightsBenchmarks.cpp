// TerrainData.GetHeights of a whole 513 x 513 heightmap called from a script, against what a
// script would do with heights it kept itself: Buffer.BlockCopy of as many floats into a new
// [513, 513] array. Both are timed in turn in every pass, so they meet the same load; the counters
// give each one's microseconds per read and the rate ratio copy/heights (the goal: at least 0.5,
// reading the terrain at least half as fast as copying the floats).

#include "Benchmarks/Common/Elapsed.h"
#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const int kReadsPerPass = 20;

// The terrain module's classes join the start-up registry as the player's module list adds them.
void RegisterTerrainModule()
{
    RegisterModule_Terrain();
}

MonoClass* StartScriptWorld()
{
    static MonoClass* const probe = [] {
        MonoClass* klass = ::StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaTerrainHeightsProbe.dll", "TerrainHeightsProbe",
                                              RegisterTerrainModule);
        MonoObject* exception = nullptr;
        MonoObject* resolution = mono_runtime_invoke(mono_class_get_method_from_name(klass, "Setup", 0), nullptr, nullptr, &exception);
        if (exception != nullptr || resolution == nullptr || *static_cast<int*>(mono_object_unbox(resolution)) != 513)
        {
            std::fprintf(stderr, "The 513 x 513 terrain data was not made\n");
            std::exit(1);
        }
        return klass;
    }();
    return probe;
}

using TolvaBench::Clock;
using TolvaBench::MicrosecondsSince;

// The script's sum of one height per read, or a NaN when the call raised.
float Invoke(MonoMethod* method, int count)
{
    void* arguments[] = {&count};
    MonoObject* exception = nullptr;
    MonoObject* sum = mono_runtime_invoke(method, nullptr, arguments, &exception);
    return exception == nullptr && sum != nullptr ? *static_cast<float*>(mono_object_unbox(sum)) : __builtin_nanf("");
}

void BM_GetHeights(benchmark::State& state)
{
    MonoClass* probe = StartScriptWorld();
    MonoMethod* read = mono_class_get_method_from_name(probe, "ReadHeights", 1);
    MonoMethod* copy = mono_class_get_method_from_name(probe, "CopyFloats", 1);
    double heights = 0.0, copies = 0.0;
    float readSum = 0.0f, copySum = 0.0f;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        readSum = Invoke(read, kReadsPerPass);
        heights += MicrosecondsSince(start);
        start = Clock::now();
        copySum = Invoke(copy, kReadsPerPass);
        copies += MicrosecondsSince(start);
        if (!(readSum == copySum))
        {
            state.SkipWithError("the heights read differ from the floats copied");
            break;
        }
    }
    const double reads = double(state.iterations()) * kReadsPerPass;
    state.counters["heights_us"] = heights / reads;
    state.counters["blockcopy_us"] = copies / reads;
    state.counters["copy/heights"] = copies / heights;
    state.SetItemsProcessed(int64_t(reads));
}
}

BENCHMARK(BM_GetHeights)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
