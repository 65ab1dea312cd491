// What a script pays to set an animator parameter: loops of Animator.SetFloat(int, float) from C#
// on an animator playing a controller with that float parameter, against the same loops of an
// empty internal call. Compare the calls-per-second figures (the ratio is SetFloat's cost over a
// bare call's).

#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/Animation/AnimationModuleRegistration.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

namespace
{
// The script methods take this as their loop count, and the items processed are multiplied by it,
// so the reported rate counts single calls rather than invocations of the script loop.
const int kCallsPerLoop = 1000;

// The parameter's name has to stay the one hashed in BM_SetFloatFromScript, or its first SetFloat
// fails and the benchmark is skipped.
const char* const kController = R"({"parameters": [{"name": "Speed", "type": "float", "default": 0}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})";

void EmptyCall()
{
}

const ScriptingInternalCallRegistrar gProbeCalls[] = {
    {"TolvaBenchmarks.AnimatorParameterProbe::Empty", SCRIPTING_ICALL(EmptyCall)},
};

// The script world with the animation module and one animator playing the controller; once.
Animator& StartAnimator(MonoClass*& probe)
{
    // Static, so the captureless lambda below can fill it and later calls, which skip the lambda,
    // still hand the class out through probe.
    static MonoClass* klass = nullptr;
    static Animator* const animator = [] {
        // The order matters: the main thread is recorded and the module registered before the
        // script world starts, and setup runs before the controller and the animator are created.
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ModuleManager::Get().ProvideModule("Animation", RegisterModule_Animation);
        klass = StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaAnimatorBenchmarks.dll", "AnimatorParameterProbe");
        ModuleManager::Get().InvokeSetup();
        AnimatorController* controller = MakeDescribedController(kController, AnimatorController::AnimationClipVector());
        Tolva::GameObject& owner = CreateGameObject("Rig", "Transform", "Animator", nullptr);
        Animator* made = owner.QueryComponent<Animator>();
        made->SetRuntimeAnimatorController(controller);
        return made;
    }();
    probe = klass;
    return *animator;
}

void BM_SetFloatFromScript(benchmark::State& state)
{
    MonoClass* probe = nullptr;
    Animator& animator = StartAnimator(probe);
    MonoMethod* setFloats = mono_class_get_method_from_name(probe, "SetFloats", 3);
    const uint32_t id = Animator::StringToHash(u"Speed", 5);
    float check = -1.0f;
    // A return of 1 is taken as the parameter having been found. The method is tested first, so a
    // failed lookup ends here and never reaches mono_runtime_invoke.
    if (setFloats == nullptr || animator.SetFloat(id, 0.0f) != 1)
    {
        state.SkipWithError("no animator with the parameter");
        return;
    }
    // The 1 asks for a pinned handle: arguments keeps the wrapper's raw address for the whole run,
    // so the collector may neither free nor move the object until the handle is freed.
    const uint32_t wrapper = mono_gchandle_new(Scripting::ScriptingWrapperFor(&animator), 1);
    int hash = int(id), count = kCallsPerLoop;
    // Mono takes a reference argument as the object pointer itself and value types by address,
    // hence the & on the two ints only.
    void* arguments[] = {mono_gchandle_get_target(wrapper), &hash, &count};
    MonoObject* exception = nullptr;
    for (auto _ : state)
    {
        mono_runtime_invoke(setFloats, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            state.SkipWithError("SetFloat raised");
            break;
        }
    }
    animator.GetFloat(id, check);
    // With 1000 calls the expected value is 999, which a float holds exactly, so an exact
    // comparison is enough.
    if (check != float(kCallsPerLoop - 1))
        state.SkipWithError("the parameter does not hold the last value set");
    mono_gchandle_free(wrapper);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerLoop);
}
BENCHMARK(BM_SetFloatFromScript);

void BM_EmptyCallFromScript(benchmark::State& state)
{
    MonoClass* probe = nullptr;
    // Called for the probe class and for the setup, which has not happened yet if this benchmark
    // runs first; the animator itself is not needed.
    StartAnimator(probe);
    MonoMethod* emptyCalls = mono_class_get_method_from_name(probe, "EmptyCalls", 1);
    int count = kCallsPerLoop;
    void* arguments[] = {&count};
    MonoObject* exception = nullptr;
    for (auto _ : state)
        mono_runtime_invoke(emptyCalls, nullptr, arguments, &exception);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerLoop);
}
BENCHMARK(BM_EmptyCallFromScript);
} // namespace
