// What the GUI's dispatch costs around a script's OnGUI: one input event (a drag away from every
// button, which none of them takes) through the dispatcher to a behaviour whose OnGUI runs 100
// buttons, against the same 100 GUI.Button calls from one C# loop invoked under the same GUI state.
// The dispatch runs OnGUI twice (its layout pass and the event), so the loop's events-per-second
// figure should keep at most about twice the dispatch's: the goal is dispatch/loop >= 0.5.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/ScriptWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// A screen of the player's usual size, in place of the window the player would have.
class BenchmarkScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};

// The script world with the GUI module set up and one behaviour of the probe; once per program.
MonoClass* StartWorld()
{
    static MonoClass* const probe = [] {
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ModuleManager::Get().ProvideModule("IMGUI", RegisterModule_IMGUI);
        MonoClass* klass = StartScriptWorld(TOLVA_BENCHMARK_DATA_FOLDER, "TolvaGUIBenchmarks.dll", "ButtonsProbe");
        ModuleManager::Get().InvokeSetup();
        // The layout pass places the layout behaviours on the screen, as big as the screen manager says.
        SetScreenManager(new BenchmarkScreen());
        CreateMonoScriptFromScriptingClass(klass);
        Tolva::GameObject& gameObject = CreateGameObject("Panel", "Transform", static_cast<const char*>(nullptr));
        TolvaStr error;
        if (AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), klass, &error) == nullptr)
        {
            std::fprintf(stderr, "The probe behaviour could not be added: %s\n", error.c_str());
            std::exit(1);
        }
        return klass;
    }();
    return probe;
}

InputEvent DragAwayFromTheButtons()
{
    InputEvent event(0);
    event.type = InputEvent::kMouseDrag;
    event.mousePosition = Vector2f(600.0f, 400.0f);
    event.delta = Vector2f(1.0f, 1.0f);
    return event;
}

int ManagedCalls(MonoClass* klass)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, "calls");
    int calls = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), field, &calls);
    return calls;
}

void BM_ButtonsThroughDispatch(benchmark::State& state)
{
    MonoClass* klass = StartWorld();
    GUIManager* manager = GetGUIManager();
    const int before = ManagedCalls(klass);
    for (auto _ : state)
    {
        InputEvent event = DragAwayFromTheButtons();
        manager->DoGUIEvent(event, true);
        benchmark::DoNotOptimize(event.type);
    }
    // the layout pass and the event each ran OnGUI once
    if (ManagedCalls(klass) - before != 2 * int(state.iterations()))
        state.SkipWithError("OnGUI did not run twice for every event");
    state.SetItemsProcessed(state.iterations());
    TolvaBench::MeasureAgainst(state, "BM_ButtonsFromOneLoop");
}
BENCHMARK(BM_ButtonsThroughDispatch)->Unit(benchmark::kMicrosecond);

void BM_ButtonsFromOneLoop(benchmark::State& state)
{
    MonoClass* klass = StartWorld();
    MonoMethod* buttons = mono_class_get_method_from_name(klass, "Buttons", 0);
    GUIState& gui = *GetGUIState(0);
    ControlIDList ids;
    const int before = ManagedCalls(klass);
    for (auto _ : state)
    {
        gui.SetEvent(DragAwayFromTheButtons());
        gui.GetClip().Begin(gui.GetCurrentEvent());
        gui.BeginOnGUI(ids);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(buttons, nullptr, nullptr, &exception);
        gui.EndOnGUI();
        gui.GetClip().End(gui.GetCurrentEvent());
        benchmark::DoNotOptimize(exception);
    }
    if (ManagedCalls(klass) - before != int(state.iterations()))
        state.SkipWithError("the loop did not run once for every pass");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonsFromOneLoop)->Unit(benchmark::kMicrosecond);
} // namespace
