// A script that assigns 65,000 positions to a mesh and reads them back (Mesh.vertices through its
// bindings) against the two memcpy calls of the same 780,000 bytes it cannot do with less: into
// the mesh's storage and out into a new array. Compare the bytes-per-second figures; the script's
// should keep at least 0.3 of memcpy's.

#include "Benchmarks/Scripting/ScriptWorld.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const int kVertexCount = 65000;
const int kRoundsPerInvoke = 10;
const int64_t kBytesPerRound = int64_t(kVertexCount) * int64_t(sizeof(Vector3f)) * 2;

MonoMethod* ProbeMethod(const char* name, int parameters)
{
    MonoImage* image = StartBenchmarkScriptWorld();  // first: it loads the runtime's entry points
    MonoClass* probe = mono_class_from_name(image, "TolvaBenchmarks", "MeshProbe");
    return probe != nullptr ? mono_class_get_method_from_name(probe, name, parameters) : nullptr;
}

void BM_MeshVerticesFromScript(benchmark::State& state)
{
    MonoMethod* newMesh = ProbeMethod("NewMesh", 0);
    MonoMethod* grid = ProbeMethod("Grid", 1);
    MonoMethod* setAndRead = ProbeMethod("SetAndRead", 3);
    if (newMesh == nullptr || grid == nullptr || setAndRead == nullptr)
    {
        state.SkipWithError("the mesh probe is missing");
        return;
    }
    MonoObject* exception = nullptr;
    int count = kVertexCount;
    void* gridArguments[] = {&count};
    const uint32_t mesh = mono_gchandle_new(mono_runtime_invoke(newMesh, nullptr, nullptr, &exception), 1);
    const uint32_t positions = mono_gchandle_new(mono_runtime_invoke(grid, nullptr, gridArguments, &exception), 1);
    int rounds = kRoundsPerInvoke;
    void* arguments[] = {mono_gchandle_get_target(mesh), mono_gchandle_get_target(positions), &rounds};
    for (auto _ : state)
    {
        MonoObject* sum = mono_runtime_invoke(setAndRead, nullptr, arguments, &exception);
        // the last vertex is at x = 64999 % 256 = 231 on every round
        if (exception != nullptr || sum == nullptr || *static_cast<float*>(mono_object_unbox(sum)) != 231.0f * kRoundsPerInvoke)
        {
            state.SkipWithError("the script did not read back what it set");
            break;
        }
    }
    mono_gchandle_free(positions);
    mono_gchandle_free(mesh);
    state.SetBytesProcessed(state.iterations() * kRoundsPerInvoke * kBytesPerRound);
}
BENCHMARK(BM_MeshVerticesFromScript)->Unit(benchmark::kMillisecond);

void BM_MeshVerticesMemcpy(benchmark::State& state)
{
    std::vector<Vector3f> source(kVertexCount, Vector3f(1.0f, 2.0f, 3.0f));
    std::vector<Vector3f> storage(kVertexCount);
    std::vector<Vector3f> read(kVertexCount);
    for (auto _ : state)
    {
        for (int round = 0; round < kRoundsPerInvoke; ++round)
        {
            std::memcpy(storage.data(), source.data(), source.size() * sizeof(Vector3f));
            benchmark::ClobberMemory();
            std::memcpy(read.data(), storage.data(), storage.size() * sizeof(Vector3f));
            benchmark::DoNotOptimize(read.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * kRoundsPerInvoke * kBytesPerRound);
}
BENCHMARK(BM_MeshVerticesMemcpy)->Unit(benchmark::kMillisecond);
}
