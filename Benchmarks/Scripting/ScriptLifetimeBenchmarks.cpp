// Script behaviours joining and leaving in numbers, per behaviour, at 1,000 and 10,000: behaviours
// with Update added to game objects, given a frame and destroyed; the same with behaviours with
// Start and OnDestroy, and with behaviours whose Start runs a coroutine; and a script instantiating
// copies of a prefab with one of the latter two, given a frame, then destroying them with
// Object.Destroy. Each is measured against what a C# developer writes instead: plain objects in a
// list the game updates itself, made, updated once and removed by swapping with the last. A
// per-item cost that grows with the count shows a walk over every live entry on each join or leave.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scripting/ScriptWorld.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kWarmUpCount = 16;

// How many Start and OnDestroy calls the probe class has counted (0 for a class without counts).
class ProbeCalls
{
public:
    explicit ProbeCalls(MonoClass* klass) : m_Class(klass), m_Started(Count("s_Started")), m_Destroyed(Count("s_Destroyed")) {}

    // Whether each count grew by exactly calls since construction, for a class that counts.
    bool GrewBy(int64_t calls) const
    {
        if (mono_class_get_field_from_name(m_Class, "s_Started") == nullptr)
            return true;
        return Count("s_Started") - m_Started == calls && Count("s_Destroyed") - m_Destroyed == calls;
    }

private:
    int64_t Count(const char* name) const
    {
        MonoClassField* field = mono_class_get_field_from_name(m_Class, name);
        int value = 0;
        if (field != nullptr)
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), m_Class), field, &value);
        return value;
    }

    MonoClass* m_Class;
    int64_t m_Started;
    int64_t m_Destroyed;
};

int PendingCalls()
{
    return GetDelayedCallManager()->GetPendingCallCount();
}

// What the timed cycles must leave as it was before them: the pending delayed calls; and what each
// of their behaviours must have had: its Start and OnDestroy. Marks the run failed otherwise.
class CycleCheck
{
public:
    explicit CycleCheck(MonoClass* klass) : m_Pending(PendingCalls()), m_Calls(klass) {}

    void Finish(benchmark::State& state) const
    {
        if (PendingCalls() != m_Pending)
            state.SkipWithError("the destroyed behaviours left delayed calls behind");
        else if (!m_Calls.GrewBy(int64_t(state.iterations()) * state.range(0)))
            state.SkipWithError("a behaviour missed its Start or OnDestroy");
    }

private:
    int m_Pending;
    ProbeCalls m_Calls;
};

// A frame's script work: the delayed calls due at its start (Start among them), the update pass,
// then the delayed calls due after it (destroys among them).
void RunFrame()
{
    GetDelayedCallManager()->Update(kDelayedCallFrameStart);
    GetBehaviourManager().Update();
    GetDelayedCallManager()->Update(kDelayedCallPerFrame);
}

// Each game object is given a behaviour of the class, a frame runs, and the behaviours are destroyed.
__attribute__((noinline)) void AddFrameDestroy(const std::vector<Tolva::GameObject*>& gameObjects, MonoClass* klass,
                                               std::vector<Tolva::Component*>& added)
{
    added.clear();
    for (Tolva::GameObject* gameObject : gameObjects)
    {
        TolvaStr error;
        added.push_back(AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), klass, &error));
    }
    RunFrame();
    for (Tolva::Component* component : added)
        DestroyObjectHighLevel(component);
}

std::vector<Tolva::GameObject*> MakeGameObjects(size_t count)
{
    std::vector<Tolva::GameObject*> gameObjects;
    for (size_t i = 0; i < count; ++i)
        gameObjects.push_back(&CreateGameObject("Holder", "Transform", static_cast<const char*>(nullptr)));
    return gameObjects;
}

void DestroyGameObjects(const std::vector<Tolva::GameObject*>& gameObjects)
{
    for (Tolva::GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
}

// One small cycle before the timed ones, which compiles the scripts' methods and fills the pools.
__attribute__((noinline)) void WarmUpBehaviours(const std::vector<Tolva::GameObject*>& gameObjects, MonoClass* klass,
                                                std::vector<Tolva::Component*>& added)
{
    AddFrameDestroy(gameObjects, klass, added);
}

void RunBehaviourCycles(benchmark::State& state, MonoClass* klass)
{
    if (klass == nullptr)
    {
        state.SkipWithError("the probe class is missing");
        return;
    }
    std::vector<Tolva::Component*> added;
    const std::vector<Tolva::GameObject*> warmUp = MakeGameObjects(kWarmUpCount);
    WarmUpBehaviours(warmUp, klass, added);
    const std::vector<Tolva::GameObject*> gameObjects = MakeGameObjects(size_t(state.range(0)));
    const CycleCheck check(klass);
    for (auto _ : state)
    {
        AddFrameDestroy(gameObjects, klass, added);
        for (Tolva::Component* component : added)
        {
            if (component == nullptr)
            {
                state.SkipWithError("a probe behaviour could not be added");
                break;
            }
        }
    }
    check.Finish(state);
    DestroyGameObjects(gameObjects);
    DestroyGameObjects(warmUp);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

void BM_UpdateBehaviourAddDestroy(benchmark::State& state)
{
    RunBehaviourCycles(state, BenchmarkBehaviourClass("UpdatingProbe"));
    TolvaBench::MeasureAgainst(state, "BM_PlainUpdatableAddRemove");
}
BENCHMARK(BM_UpdateBehaviourAddDestroy)->Apply(AddSizes);

void BM_StartCoroutineBehaviourAddDestroy(benchmark::State& state)
{
    RunBehaviourCycles(state, BenchmarkBehaviourClass("CoroutineProbe"));
    TolvaBench::MeasureAgainst(state, "BM_PlainUpdatableAddRemove");
}
BENCHMARK(BM_StartCoroutineBehaviourAddDestroy)->Apply(AddSizes);

void BM_StartBehaviourAddDestroy(benchmark::State& state)
{
    RunBehaviourCycles(state, BenchmarkBehaviourClass("StartingProbe"));
    TolvaBench::MeasureAgainst(state, "BM_PlainUpdatableAddRemove");
}
BENCHMARK(BM_StartBehaviourAddDestroy)->Apply(AddSizes);

// Each object was updated exactly once before it left.
void RunPlain(benchmark::State& state, const char* loop)
{
    RunPlainCountLoop(state, "PlainUpdatables", loop, "the plain objects were not each updated once");
}

void BM_PlainUpdatableAddRemove(benchmark::State& state)
{
    RunPlain(state, "AddUpdateRemove");
}
BENCHMARK(BM_PlainUpdatableAddRemove)->Apply(AddSizes);

// The spawner behaviour's script: copies of the prefab made by Object.Instantiate, a frame, and
// every copy given to Object.Destroy, which the frame's delayed calls carry out.
class SpawnerScript
{
public:
    explicit SpawnerScript(MonoClass* prefabClass)
        : m_Spawner(BenchmarkBehaviourClass("Spawner")),
          m_Holder(CreateGameObject("Spawner", "Transform", static_cast<const char*>(nullptr))),
          m_Prefab(CreateGameObject("Prefab", "Transform", static_cast<const char*>(nullptr)))
    {
        TolvaStr error;
        Tolva::Component* behaviour = m_Spawner != nullptr ? AddComponent(m_Holder, MonoBehaviour::GetClassIDStatic(), m_Spawner, &error) : nullptr;
        Tolva::Component* probe = prefabClass != nullptr ? AddComponent(m_Prefab, MonoBehaviour::GetClassIDStatic(), prefabClass, &error) : nullptr;
        if (behaviour != nullptr && probe != nullptr)
        {
            m_Instance = static_cast<MonoBehaviour*>(behaviour)->GetInstance();
            m_Spawn = mono_class_get_method_from_name(m_Spawner, "Spawn", 2);
            m_Destroy = mono_class_get_method_from_name(m_Spawner, "DestroySpawned", 0);
        }
    }

    ~SpawnerScript()
    {
        DestroyObjectHighLevel(&m_Holder);
        DestroyObjectHighLevel(&m_Prefab);
    }

    bool IsReady() const { return m_Spawn != nullptr && m_Destroy != nullptr; }

    // count copies made, a frame, the copies destroyed and a frame; false when the script failed.
    __attribute__((noinline)) bool SpawnFrameDestroy(int count)
    {
        void* spawnArguments[] = {Scripting::ScriptingWrapperFor(&m_Prefab), &count};
        MonoObject* exception = nullptr;
        MonoObject* spawned = mono_runtime_invoke(m_Spawn, m_Instance, spawnArguments, &exception);
        RunFrame();
        MonoObject* destroyed = mono_runtime_invoke(m_Destroy, m_Instance, nullptr, &exception);
        RunFrame();
        return exception == nullptr && spawned != nullptr && destroyed != nullptr &&
            *static_cast<int*>(mono_object_unbox(spawned)) == count && *static_cast<int*>(mono_object_unbox(destroyed)) == count;
    }

    // One small cycle before the timed ones, as for the behaviours.
    __attribute__((noinline)) bool WarmUp() { return SpawnFrameDestroy(kWarmUpCount); }

private:
    MonoClass* m_Spawner;                   // first: it starts the script world
    Tolva::GameObject& m_Holder;
    Tolva::GameObject& m_Prefab;
    MonoObject* m_Instance = nullptr;
    MonoMethod* m_Spawn = nullptr;
    MonoMethod* m_Destroy = nullptr;
};

void RunSpawnerCycles(benchmark::State& state, MonoClass* prefabClass)
{
    SpawnerScript spawner(prefabClass);
    if (!spawner.IsReady() || !spawner.WarmUp())
    {
        state.SkipWithError("the spawner script is missing or failed");
        return;
    }
    const CycleCheck check(prefabClass);
    for (auto _ : state)
    {
        if (!spawner.SpawnFrameDestroy(int(state.range(0))))
        {
            state.SkipWithError("the spawner script failed");
            break;
        }
    }
    check.Finish(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TolvaBench::MeasureAgainst(state, "BM_PlainUpdatableCopyRemove");
}

void BM_ScriptInstantiateDestroy(benchmark::State& state)
{
    RunSpawnerCycles(state, BenchmarkBehaviourClass("StartingProbe"));
}
BENCHMARK(BM_ScriptInstantiateDestroy)->Apply(AddSizes);

void BM_ScriptInstantiateDestroyCoroutine(benchmark::State& state)
{
    RunSpawnerCycles(state, BenchmarkBehaviourClass("CoroutineProbe"));
}
BENCHMARK(BM_ScriptInstantiateDestroyCoroutine)->Apply(AddSizes);

void BM_PlainUpdatableCopyRemove(benchmark::State& state)
{
    RunPlain(state, "CopyUpdateRemove");
}
BENCHMARK(BM_PlainUpdatableCopyRemove)->Apply(AddSizes);
}
