// What the main-thread check of the binding frame costs a script: loops of an empty internal call
// with the check against the same call without it, both called from C# on the real runtime.
// Compare the two items-per-second figures (the guarded one should keep at least 80 %).
// Also a property getter written through the forward macro against the same getter by hand: the
// two should run alike.

#include "Runtime/Mono/LoadMonoAssembly.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <benchmark/benchmark.h>

namespace
{
const int kCallsPerLoop = 1000;

void GuardedEmpty()
{
    SCRIPTINGAPI_THREAD_CHECK("GuardedEmpty");
}

void UnguardedEmpty()
{
}

struct ProbeSettings
{
    int GetValue() const { return m_Value; }
    int m_Value = 7;
};

ProbeSettings& GetProbeSettings()
{
    static ProbeSettings settings;
    return settings;
}

STATIC_GETTER(BindingFrameProbe, ForwardedGetter, GetProbeSettings(), GetValue)

int HandWrittenGetter()
{
    SCRIPTINGAPI_THREAD_CHECK("HandWrittenGetter", 0);
    return GetProbeSettings().GetValue();
}

const ScriptingInternalCallRegistrar gProbeCalls[] = {
    {"TolvaBenchmarks.BindingFrameProbe::GuardedEmpty", SCRIPTING_ICALL(GuardedEmpty)},
    {"TolvaBenchmarks.BindingFrameProbe::UnguardedEmpty", SCRIPTING_ICALL(UnguardedEmpty)},
    {"TolvaBenchmarks.BindingFrameProbe::ForwardedGetter", SCRIPTING_ICALL(BindingFrameProbe_ForwardedGetter)},
    {"TolvaBenchmarks.BindingFrameProbe::HandWrittenGetter", SCRIPTING_ICALL(HandWrittenGetter)},
};

// The probe's loop method, the runtime started on first use (on the benchmark's thread).
MonoMethod* ProbeMethod(const char* name)
{
    static MonoClass* probe = [] {
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        if (!LoadMonoLibraryFromDataFolder(TOLVA_BENCHMARK_DATA_FOLDER, nullptr))
            return static_cast<MonoClass*>(nullptr);
        MonoAssembly* assembly = LoadMonoAssembly(AppendPathComponent(AppendPathComponent(TOLVA_BENCHMARK_DATA_FOLDER, "Managed"),
                                                                      "BindingFrameProbe.dll"));
        return assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), "TolvaBenchmarks", "BindingFrameProbe")
                                   : nullptr;
    }();
    return probe != nullptr ? mono_class_get_method_from_name(probe, name, 1) : nullptr;
}

void BM_InternalCallFromScript(benchmark::State& state, const char* loopName)
{
    MonoMethod* loop = ProbeMethod(loopName);
    if (loop == nullptr)
    {
        state.SkipWithError("the managed probe did not load");
        return;
    }
    int count = kCallsPerLoop;
    void* arguments[] = {&count};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(loop, nullptr, arguments, &exception);
        benchmark::DoNotOptimize(exception);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
}

BENCHMARK_CAPTURE(BM_InternalCallFromScript, WithMainThreadCheck, "CallGuarded");
BENCHMARK_CAPTURE(BM_InternalCallFromScript, WithoutCheck, "CallUnguarded");
BENCHMARK_CAPTURE(BM_InternalCallFromScript, ForwardedGetter, "CallForwardedGetter");
BENCHMARK_CAPTURE(BM_InternalCallFromScript, HandWrittenGetter, "CallHandWrittenGetter");
