// What a script pays for Rigidbody.AddForce: 1,000 calls from C# on a 1 kg body with a box in the
// scene (each reaching the kit's body), against the same loop calling an internal call of the same
// arguments that does nothing. Compare the two items-per-second figures.

#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

namespace
{
const int kCallsPerLoop = 1000;

void EmptyAddForce(ScriptingObjectPtr, const Vector3f*, int)
{
}

const ScriptingInternalCallRegistrar gProbeCalls[] = {
    {"TolvaBenchmarks.ForceProbe::EmptyAddForce", SCRIPTING_ICALL(EmptyAddForce)},
};

struct PushedBody
{
    MonoClass* probe = nullptr;
    uint32_t body = 0;                              // the body's script object, held
};

// The script world with the physics module and one body; once per program.
const PushedBody& StartPushedBody()
{
    static const PushedBody pushed = [] {
        PushedBody made;
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ModuleManager::Get().ProvideModule("Physics", RegisterModule_Physics);
        made.probe = StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaRigidbodyBenchmarks.dll", "ForceProbe");
        ModuleManager::Get().InvokeSetup();
        Tolva::GameObject& crate = CreateGameObject("Crate", "Transform", nullptr);
        AddComponent(crate, BoxCollider::GetClassIDStatic(), nullptr, nullptr);
        Rigidbody* body = static_cast<Rigidbody*>(AddComponent(crate, Rigidbody::GetClassIDStatic(), nullptr, nullptr));
        body->SetUseGravity(false);
        made.body = mono_gchandle_new(reinterpret_cast<MonoObject*>(Scripting::ScriptingWrapperFor(body)), 1);
        return made;
    }();
    return pushed;
}

void BM_AddForceFromScript(benchmark::State& state, const char* loopName)
{
    const PushedBody& pushed = StartPushedBody();
    MonoMethod* loop = mono_class_get_method_from_name(pushed.probe, loopName, 2);
    if (loop == nullptr || pushed.body == 0)
    {
        state.SkipWithError("the force probe is missing");
        return;
    }
    int count = kCallsPerLoop;
    void* arguments[] = {mono_gchandle_get_target(pushed.body), &count};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(loop, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the loop raised an exception");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
}

BENCHMARK_CAPTURE(BM_AddForceFromScript, AddForce, "Push");
BENCHMARK_CAPTURE(BM_AddForceFromScript, EmptyInternalCall, "PushNothing");
