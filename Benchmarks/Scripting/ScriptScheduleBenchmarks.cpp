// A behaviour's own coroutines and delayed invocations by the count, per item, at 1,000 and
// 10,000: coroutines started and then stopped one by one with StopCoroutine (by their Coroutine
// objects or by their enumerators), started and stopped together with StopAllCoroutines, and
// invocations of one method scheduled and cancelled together with CancelInvoke. Each is measured
// against the game's own scheduler in plain C#. A per-item cost that grows with the count shows a
// search among the behaviour's pending calls for each one that leaves.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scripting/ScriptWorld.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <benchmark/benchmark.h>

namespace
{
const int kWarmUpCount = 16;

// The schedule probe on a game object of its own, and one of its methods taking a count.
class ScheduleScript
{
public:
    explicit ScheduleScript(const char* method)
        : m_Class(BenchmarkBehaviourClass("ScheduleProbe")),
          m_Holder(CreateGameObject("Scheduler", "Transform", static_cast<const char*>(nullptr)))
    {
        TolvaStr error;
        Tolva::Component* behaviour = m_Class != nullptr ? AddComponent(m_Holder, MonoBehaviour::GetClassIDStatic(), m_Class, &error) : nullptr;
        if (behaviour != nullptr)
        {
            m_Instance = static_cast<MonoBehaviour*>(behaviour)->GetInstance();
            m_Method = mono_class_get_method_from_name(m_Class, method, 1);
        }
    }

    ~ScheduleScript() { DestroyObjectHighLevel(&m_Holder); }

    bool IsReady() const { return m_Method != nullptr; }

    // Whether the method answered the count; the stopped coroutines' records that their managed
    // objects let go of are then freed, as the player loop does.
    __attribute__((noinline)) bool Run(int count)
    {
        void* arguments[] = {&count};
        MonoObject* exception = nullptr;
        MonoObject* answer = mono_runtime_invoke(m_Method, m_Instance, arguments, &exception);
        GetBackgroundJobQueue().RunMainThreadCallbacks();
        return exception == nullptr && answer != nullptr && *static_cast<int*>(mono_object_unbox(answer)) == count;
    }

private:
    MonoClass* m_Class;                     // first: it starts the script world
    Tolva::GameObject& m_Holder;
    MonoObject* m_Instance = nullptr;
    MonoMethod* m_Method = nullptr;
};

void RunScheduleCycles(benchmark::State& state, const char* method, const char* alternative)
{
    ScheduleScript script(method);
    if (!script.IsReady() || !script.Run(kWarmUpCount))
    {
        state.SkipWithError("the schedule probe is missing or failed");
        return;
    }
    const int pending = GetDelayedCallManager()->GetPendingCallCount();
    for (auto _ : state)
    {
        if (!script.Run(int(state.range(0))))
        {
            state.SkipWithError("the probe did not stop or cancel each of its calls");
            break;
        }
    }
    if (GetDelayedCallManager()->GetPendingCallCount() != pending)
        state.SkipWithError("the stopped coroutines or cancelled invocations left delayed calls behind");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TolvaBench::MeasureAgainst(state, alternative);
}

void RunPlainSchedules(benchmark::State& state, const char* method)
{
    RunPlainCountLoop(state, "PlainSchedules", method, "the plain scheduler did not stop or cancel each of its items");
}

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

void BM_StopCoroutineEachOfOneBehaviour(benchmark::State& state)
{
    RunScheduleCycles(state, "StartStopEach", "BM_PlainRoutinesStopEach");
}
BENCHMARK(BM_StopCoroutineEachOfOneBehaviour)->Apply(AddSizes);

void BM_StopCoroutineByEnumeratorOfOneBehaviour(benchmark::State& state)
{
    RunScheduleCycles(state, "StartStopEachByEnumerator", "BM_PlainRoutinesStopEach");
}
BENCHMARK(BM_StopCoroutineByEnumeratorOfOneBehaviour)->Apply(AddSizes);

void BM_PlainRoutinesStopEach(benchmark::State& state)
{
    RunPlainSchedules(state, "StartStopEach");
}
BENCHMARK(BM_PlainRoutinesStopEach)->Apply(AddSizes);

void BM_StopAllCoroutinesOfOneBehaviour(benchmark::State& state)
{
    RunScheduleCycles(state, "StartStopAll", "BM_PlainRoutinesStopAll");
}
BENCHMARK(BM_StopAllCoroutinesOfOneBehaviour)->Apply(AddSizes);

void BM_PlainRoutinesStopAll(benchmark::State& state)
{
    RunPlainSchedules(state, "StartStopAll");
}
BENCHMARK(BM_PlainRoutinesStopAll)->Apply(AddSizes);

void BM_CancelInvokeOfOneBehaviour(benchmark::State& state)
{
    RunScheduleCycles(state, "InvokeCancel", "BM_PlainTimersCancel");
}
BENCHMARK(BM_CancelInvokeOfOneBehaviour)->Apply(AddSizes);

void BM_PlainTimersCancel(benchmark::State& state)
{
    RunPlainSchedules(state, "InvokeCancel");
}
BENCHMARK(BM_PlainTimersCancel)->Apply(AddSizes);
}
