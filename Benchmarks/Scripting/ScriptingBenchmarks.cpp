#include "Benchmarks/Common/ScriptWorld.h"
#include "Benchmarks/Scripting/ScriptWorld.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The script update pass over 1,000, 10,000 or 100,000 behaviours, per behaviour, against what an
// embedder of the same runtime would write: mono_runtime_invoke of the Update method resolved once,
// and the method's unmanaged thunk called straight from C. Then the cost of an internal call over a
// managed call: the engine's gameObject getter against a managed getter returning the same object,
// and an internal call that only adds one against a managed method that does the same; and a
// script's transform.position writes and reads against the same on the native Transform; and a
// script's Random.value draws against the class library's System.Random.NextDouble in the same loop.
// The update pass and the internal calls time their alternatives in turn within each timed pass
// (counters in nanoseconds per item, and ratios), over five repetitions reported as mean, median,
// deviation; the other per-call costs come from the items-per-second counter.
namespace
{
// An internal call as thin as the runtime allows.
int BareInternal(int value)
{
    return value + 1;
}

void AddBenchmarkInternalCalls()
{
    mono_add_internal_call("TolvaBenchmarks.UpdateProbe::BareInternal", reinterpret_cast<const void*>(&BareInternal));
}

// The script world with the benchmark assembly and the probe's script; once per program.
MonoClass* StartScriptWorld()
{
    static MonoClass* const probe = [] {
        MonoClass* klass = ::StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaBenchmarks.dll", "UpdateProbe", &AddBenchmarkInternalCalls);
        CreateMonoScriptFromScriptingClass(klass);
        return klass;
    }();
    return probe;
}

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

// Active game objects, each with one probe behaviour, which has had its Awake, OnEnable and Start.
class Probes
{
public:
    explicit Probes(size_t count)
    {
        MonoClass* klass = StartScriptWorld();
        for (size_t i = 0; i < count; ++i)
        {
            Tolva::GameObject& gameObject = CreateGameObject("Probe", "Transform", static_cast<const char*>(nullptr));
            TolvaStr error;
            Tolva::Component* component = AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), klass, &error);
            if (component == nullptr)
            {
                std::fprintf(stderr, "The probe behaviour could not be added: %s\n", error.c_str());
                std::exit(1);
            }
            m_GameObjects.push_back(&gameObject);
            m_Behaviours.push_back(static_cast<MonoBehaviour*>(component));
        }
        GetBehaviourManager().Update();
    }

    ~Probes()
    {
        for (Tolva::GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
    }

    const std::vector<MonoBehaviour*>& Behaviours() const { return m_Behaviours; }

    // The managed instances, each kept by the behaviour that owns it.
    std::vector<MonoObject*> Instances() const
    {
        std::vector<MonoObject*> instances;
        for (MonoBehaviour* behaviour : m_Behaviours)
            instances.push_back(behaviour->GetInstance());
        return instances;
    }

private:
    std::vector<Tolva::GameObject*> m_GameObjects;
    std::vector<MonoBehaviour*> m_Behaviours;
};

MonoMethod* ProbeMethod(const char* name, int parameters)
{
    MonoClass* probe = StartScriptWorld();  // first: it loads the runtime's entry points
    return mono_class_get_method_from_name(probe, name, parameters);
}

// Marks the run failed unless every probe's Update ran at least once per timed pass.
void CheckUpdatesRan(benchmark::State& state, const std::vector<MonoObject*>& instances)
{
    MonoClass* probe = StartScriptWorld();  // first: it loads the runtime's entry points
    MonoClassField* field = mono_class_get_field_from_name(probe, "m_Updates");
    for (MonoObject* instance : instances)
    {
        int updates = 0;
        mono_field_get_value(instance, field, &updates);
        if (updates < int(state.iterations()))
        {
            state.SkipWithError("a probe's Update did not run on every pass");
            return;
        }
    }
}

typedef void (*UpdateThunk)(MonoObject* self, MonoObject** exception);
typedef void* (*GetThunkFunction)(MonoMethod* method);

typedef std::chrono::steady_clock Clock;

double NanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Times each of the ways in turn once per timed pass, so that all meet the same machine load and
// the same caches; reports each one's nanoseconds per item (perItem calls per way and pass).
template<size_t kWays>
class InterleavedTimes
{
public:
    InterleavedTimes(benchmark::State& state, const char* const (&names)[kWays], double perItem)
        : m_State(state), m_Names(names), m_PerItem(perItem), m_Totals()
    {
    }

    template<class Run>
    void Time(size_t way, Run run)
    {
        const Clock::time_point start = Clock::now();
        run();
        m_Totals[way] += NanosecondsSince(start);
    }

    double PerItem(size_t way) const { return m_Totals[way] / (double(m_State.iterations()) * m_PerItem); }

    // The counters, and the first way's time over each other way's.
    void Report()
    {
        for (size_t way = 0; way < kWays; ++way)
        {
            m_State.counters[std::string(m_Names[way]) + "_ns"] = PerItem(way);
            if (way > 0)
                m_State.counters[std::string(m_Names[0]) + "/" + m_Names[way]] = m_Totals[0] / m_Totals[way];
        }
    }

private:
    benchmark::State& m_State;
    const char* const (&m_Names)[kWays];
    double m_PerItem;
    double m_Totals[kWays];
};

// Per behaviour and pass: the engine's update pass, mono_runtime_invoke of the Update method
// resolved once, and its unmanaged thunk called straight from C, interleaved.
void BM_UpdatePass(benchmark::State& state)
{
    Probes probes(size_t(state.range(0)));
    const std::vector<MonoObject*> instances = probes.Instances();
    const GetThunkFunction getThunk = reinterpret_cast<GetThunkFunction>(dlsym(RTLD_DEFAULT, "mono_method_get_unmanaged_thunk"));
    if (getThunk == nullptr)
    {
        state.SkipWithError("the runtime has no unmanaged thunks");
        return;
    }
    MonoMethod* method = ProbeMethod("Update", 0);
    const UpdateThunk thunk = reinterpret_cast<UpdateThunk>(getThunk(method));
    static const char* const kWays[] = {"engine", "invoke", "thunk"};
    InterleavedTimes<3> times(state, kWays, double(instances.size()));
    for (auto _ : state)
    {
        times.Time(0, [] { GetBehaviourManager().Update(); });
        times.Time(1, [&] {
            for (MonoObject* instance : instances)
            {
                MonoObject* exception = nullptr;
                mono_runtime_invoke(method, instance, nullptr, &exception);
                benchmark::DoNotOptimize(exception);
            }
        });
        times.Time(2, [&] {
            for (MonoObject* instance : instances)
            {
                MonoObject* exception = nullptr;
                thunk(instance, &exception);
                benchmark::DoNotOptimize(exception);
            }
        });
    }
    CheckUpdatesRan(state, instances);
    times.Report();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePass)->Apply(AddSizes)->Repetitions(5)->ReportAggregatesOnly(true);

const int kCallsPerInvoke = 100000;

// count calls made by one managed method of the first probe (static methods ignore it), invoked once
// per timed pass; returns what the last pass returned, boxed.
MonoObject* RunManagedLoop(benchmark::State& state, const char* loop, int count = kCallsPerInvoke)
{
    Probes probes(1);
    MonoObject* instance = probes.Instances()[0];
    MonoMethod* method = ProbeMethod(loop, 1);
    void* arguments[] = {&count};
    MonoObject* result = nullptr;
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        result = mono_runtime_invoke(method, instance, arguments, &exception);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * count);
    return result;
}

// Per call, over 1,000, 10,000 or 100,000 calls from one managed loop, interleaved: the engine's
// gameObject getter (an internal call with the binding's thread check and its self and wrapper
// look-ups) and a managed getter returning the same object; an internal call that only adds one
// and a managed method that does the same. The getters' difference is what an internal call
// costs a script over a managed call; the bare pair's is the runtime's own part of it, the rest
// is the binding's.
void BM_InternalCall(benchmark::State& state)
{
    Probes probes(1);
    MonoObject* instance = probes.Instances()[0];
    static const char* const kLoops[] = {"CallEngineGetter", "CallManagedGetter", "CallBareInternal", "CallBareManaged"};
    static const char* const kWays[] = {"engine_getter", "managed_getter", "bare_internal", "bare_managed"};
    MonoMethod* methods[4];
    for (size_t way = 0; way < 4; ++way)
        methods[way] = ProbeMethod(kLoops[way], 1);
    int count = int(state.range(0));
    void* arguments[] = {&count};
    InterleavedTimes<4> times(state, kWays, double(count));
    for (auto _ : state)
    {
        for (size_t way = 0; way < 4; ++way)
        {
            MonoObject* result = nullptr;
            times.Time(way, [&] {
                MonoObject* exception = nullptr;
                result = mono_runtime_invoke(methods[way], instance, arguments, &exception);
                benchmark::DoNotOptimize(result);
            });
            // Each loop answers how many of its calls found the object or added one: all of them.
            if (result == nullptr || *static_cast<int*>(mono_object_unbox(result)) != count)
            {
                state.SkipWithError("a loop did not make every call");
                return;
            }
        }
    }
    times.Report();
    state.counters["internal_over_managed_ns"] = times.PerItem(0) - times.PerItem(1);
    state.counters["runtime_part_ns"] = times.PerItem(2) - times.PerItem(3);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InternalCall)->Apply(AddSizes)->Repetitions(5)->ReportAggregatesOnly(true);

// A write and a read of the world position per item, from C# through the Transform bindings.
void BM_TransformPositionFromScript(benchmark::State& state)
{
    RunManagedLoop(state, "MovePosition");
}
BENCHMARK(BM_TransformPositionFromScript)->Unit(benchmark::kMicrosecond);

// The same writes and reads made on the native Transform of the probe's game object.
void BM_TransformPositionNative(benchmark::State& state)
{
    Probes probes(1);
    Transform* transform = probes.Behaviours()[0]->GetGameObjectPtr()->QueryComponentTransform();
    for (auto _ : state)
    {
        Vector3f position(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < kCallsPerInvoke; ++i)
        {
            position.x = static_cast<float>(i);
            transform->SetPosition(position);
            position = transform->GetPosition();
        }
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerInvoke);
}
BENCHMARK(BM_TransformPositionNative)->Unit(benchmark::kMicrosecond);

const int kDrawsPerInvoke = 10000000;

// 100,000 world-to-screen conversions per pass through a camera, from C# through the Camera
// bindings against the same on the native Camera: the script's items per second should keep at
// least 30 % of the native call's.
void BM_CameraWorldToScreenPointFromScript(benchmark::State& state)
{
    RunManagedLoop(state, "ProjectPoints");
}
BENCHMARK(BM_CameraWorldToScreenPointFromScript)->Unit(benchmark::kMicrosecond);

void BM_CameraWorldToScreenPointNative(benchmark::State& state)
{
    Probes probes(1);
    TolvaStr error;
    Camera* camera = static_cast<Camera*>(AddComponent(*probes.Behaviours()[0]->GetGameObjectPtr(), Camera::GetClassIDStatic(), nullptr, &error));
    if (camera == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < kCallsPerInvoke; ++i)
            sum += camera->WorldToScreenPoint(Vector3f(float(i) * 0.001f, 1.0f, 5.0f));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerInvoke);
}
BENCHMARK(BM_CameraWorldToScreenPointNative)->Unit(benchmark::kMicrosecond);

// Ten million draws summed by a script, from the engine's generator or from the class library's;
// marks the run failed unless the draws average near one half, as uniform draws from [0, 1) do.
void RunRandomLoop(benchmark::State& state, const char* loop)
{
    MonoObject* sum = RunManagedLoop(state, loop, kDrawsPerInvoke);
    const double mean = sum != nullptr ? *static_cast<double*>(mono_object_unbox(sum)) / kDrawsPerInvoke : 0.0;
    if (mean < 0.49 || mean > 0.51)
        state.SkipWithError("the draws do not average one half");
}

void BM_EngineRandomValueFromScript(benchmark::State& state)
{
    RunRandomLoop(state, "SumEngineRandom");
}
BENCHMARK(BM_EngineRandomValueFromScript)->Unit(benchmark::kMillisecond);

void BM_SystemRandomNextDoubleFromScript(benchmark::State& state)
{
    RunRandomLoop(state, "SumSystemRandom");
}
BENCHMARK(BM_SystemRandomNextDoubleFromScript)->Unit(benchmark::kMillisecond);
}

// The script world of this program for its other benchmark files: the benchmark assembly's image.
MonoImage* StartBenchmarkScriptWorld()
{
    MonoClass* probe = StartScriptWorld();  // first: it loads the runtime's entry points
    return mono_class_get_image(probe);
}

MonoClass* BenchmarkBehaviourClass(const char* name)
{
    static std::map<std::string, MonoClass*> classes;
    std::map<std::string, MonoClass*>::const_iterator found = classes.find(name);
    if (found != classes.end())
        return found->second;
    MonoImage* image = StartBenchmarkScriptWorld();  // first: it loads the runtime's entry points
    MonoClass* klass = mono_class_from_name(image, "TolvaBenchmarks", name);
    if (klass != nullptr)
        CreateMonoScriptFromScriptingClass(klass);
    classes[name] = klass;
    return klass;
}

void RunPlainCountLoop(benchmark::State& state, const char* className, const char* method, const char* failure)
{
    MonoImage* image = StartBenchmarkScriptWorld();  // first: it loads the runtime's entry points
    MonoClass* plain = mono_class_from_name(image, "TolvaBenchmarks", className);
    MonoMethod* loop = plain != nullptr ? mono_class_get_method_from_name(plain, method, 1) : nullptr;
    if (loop == nullptr)
    {
        state.SkipWithError("the plain side is missing");
        return;
    }
    int count = int(state.range(0));
    void* arguments[] = {&count};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        MonoObject* answer = mono_runtime_invoke(loop, nullptr, arguments, &exception);
        if (exception != nullptr || answer == nullptr || *static_cast<int*>(mono_object_unbox(answer)) != count)
        {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
