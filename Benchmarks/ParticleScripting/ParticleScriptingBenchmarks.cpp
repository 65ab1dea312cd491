// What a script pays to read a system's particles: ParticleSystem.GetParticles of 10,000 particles
// from C# into a reused array of records, against a memcpy of the same particle arrays (every
// array the system keeps, the axes and both accumulators with them) into native buffers of the
// same size, and the binding's own copy into a native array of records (which tells the call's
// cost apart from the copy's). Compare the script's and the memcpy's particles-per-second
// figures: the script's should keep at least 0.3 of the memcpy's.

#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleScriptParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const size_t kParticles = 10000;

// The script world with the particle module loaded and one system of 10,000 particles with the
// arrays a record fills; once per program.
ParticleSystem& StartSystem(MonoClass*& probe)
{
    static MonoClass* klass = nullptr;
    static ParticleSystem* const system = [] {
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ModuleManager::Get().ProvideModule("ParticleSystem", RegisterModule_ParticleSystem);
        klass = StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaParticleBenchmarks.dll", "ParticleCopyProbe");
        ModuleManager::Get().InvokeSetup();
        Tolva::GameObject& owner = CreateGameObject("Sparks", "Transform", "ParticleSystem", nullptr);
        ParticleSystem* made = owner.QueryComponent<ParticleSystem>();
        ParticleArrays& particles = made->GetParticles();
        particles.SetUsesAxisOfRotation();
        particles.SetNumEmitAccumulators(2);
        particles.Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float f = float(i);
            particles.position[i] = Vector3f(f, f * 0.5f, 1.0f);
            particles.velocity[i] = Vector3f(0.0f, 1.0f, f * 0.25f);
            particles.animatedVelocity[i] = Vector3f::zero;
            particles.axisOfRotation[i] = Vector3f(0.0f, 1.0f, 0.0f);
            particles.rotation[i] = f * 0.01f;
            particles.size[i] = 1.0f;
            particles.color[i] = ColorRGBA32(255, 128, 64, 255);
            particles.randomSeed[i] = uint32_t(i * 2654435761u);
            particles.lifetimePercent[i] = float(i % 100);
            particles.invStartLifetime[i] = 0.2f;
            particles.emitAccumulator[0][i] = 0.0f;
            particles.emitAccumulator[1][i] = 0.0f;
        }
        return made;
    }();
    probe = klass;
    return *system;
}

void BM_GetParticlesFromScript(benchmark::State& state)
{
    MonoClass* probe = nullptr;
    ParticleSystem& system = StartSystem(probe);
    MonoMethod* newRecords = mono_class_get_method_from_name(probe, "NewRecords", 1);
    MonoMethod* copyAll = mono_class_get_method_from_name(probe, "CopyAll", 2);
    if (newRecords == nullptr || copyAll == nullptr)
    {
        state.SkipWithError("the particle probe is missing");
        return;
    }
    MonoObject* exception = nullptr;
    int count = int(kParticles);
    void* recordArguments[] = {&count};
    const uint32_t records = mono_gchandle_new(mono_runtime_invoke(newRecords, nullptr, recordArguments, &exception), 1);
    const uint32_t wrapper = mono_gchandle_new(Scripting::ScriptingWrapperFor(&system), 1);
    void* arguments[] = {mono_gchandle_get_target(wrapper), mono_gchandle_get_target(records)};
    for (auto _ : state)
    {
        MonoObject* copied = mono_runtime_invoke(copyAll, nullptr, arguments, &exception);
        if (exception != nullptr || copied == nullptr || *static_cast<int*>(mono_object_unbox(copied)) != int(kParticles))
        {
            state.SkipWithError("the script did not copy every particle");
            break;
        }
    }
    mono_gchandle_free(wrapper);
    mono_gchandle_free(records);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_GetParticlesFromScript)->Unit(benchmark::kMicrosecond);

// The copy the binding runs, into a native array of records: what the call adds is the rest.
void BM_RecordCopyNative(benchmark::State& state)
{
    MonoClass* probe = nullptr;
    ParticleSystem& system = StartSystem(probe);
    std::vector<ScriptingParticle> records(kParticles);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CopyParticlesToScript(system, records.data(), records.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_RecordCopyNative)->Unit(benchmark::kMicrosecond);

// memcpy of one array into its buffer.
template<class T>
void CopyArray(const dynamic_array<T>& from, std::vector<unsigned char>& to)
{
    to.resize(from.size() * sizeof(T));
    std::memcpy(to.data(), from.data(), to.size());
}

void BM_MemcpyOfTheArrays(benchmark::State& state)
{
    MonoClass* probe = nullptr;
    const ParticleArrays& particles = StartSystem(probe).GetParticles();
    std::vector<std::vector<unsigned char>> buffers(12);
    for (auto _ : state)
    {
        CopyArray(particles.position, buffers[0]);
        CopyArray(particles.velocity, buffers[1]);
        CopyArray(particles.animatedVelocity, buffers[2]);
        CopyArray(particles.axisOfRotation, buffers[3]);
        CopyArray(particles.rotation, buffers[4]);
        CopyArray(particles.size, buffers[5]);
        CopyArray(particles.color, buffers[6]);
        CopyArray(particles.randomSeed, buffers[7]);
        CopyArray(particles.lifetimePercent, buffers[8]);
        CopyArray(particles.invStartLifetime, buffers[9]);
        CopyArray(particles.emitAccumulator[0], buffers[10]);
        CopyArray(particles.emitAccumulator[1], buffers[11]);
        benchmark::DoNotOptimize(buffers.data());
        benchmark::ClobberMemory();
    }
    size_t bytes = 0;
    for (const std::vector<unsigned char>& buffer : buffers)
        bytes += buffer.size();
    state.counters["bytes per pass"] = double(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_MemcpyOfTheArrays)->Unit(benchmark::kMicrosecond);
}
