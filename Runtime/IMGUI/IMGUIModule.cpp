#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/IMGUI/DevelopmentConsole.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <memory>

namespace
{
void RepaintDisplay(int displayIndex)
{
    if (GUIManager* manager = GetGUIManager())
        manager->RepaintDisplay(displayIndex);
}

void ProcessQueuedEvents()
{
    if (GUIManager* manager = GetGUIManager())
        manager->ProcessQueuedEvents();
}

class IMGUIInterface : public IIMGUI
{
public:
    bool DoBehaviourGUI(int displayIndex, ControlIDList& idList, int layoutMode, int skinMode, ScriptingMethodMono method,
                        bool isInstanceMethod, int instanceID) override;
    void RegisterGUIBehaviour(MonoBehaviourListNode& node) override
    {
        if (GUIManager* manager = GetGUIManager())
            manager->AddBehaviour(node);
    }
    int  GetGUITargetDisplayMask(ScriptingClassPtr klass) override  { return InvokeGetGUITargetDisplayMask(klass); }
    ControlIDList* CreateControlIDList() override                   { return new ControlIDList(); }
    void DestroyControlIDList(ControlIDList* idList) override        { delete idList; }
    void Repaint(int displayIndex) override                         { RepaintDisplay(displayIndex); }
    MonoClass* GetGUIStyleClass() override                           { return GetManagedGUIStyleClass(); }
    void ClearDevelopmentConsole() override
    {
        if (DevelopmentConsole* console = GetDevelopmentConsole())
            console->Clear();
    }
    void SetDevelopmentConsoleVisible(bool visible) override
    {
        if (DevelopmentConsole* console = GetDevelopmentConsole())
            console->SetVisible(visible);
    }
    bool IsDevelopmentConsoleVisible() override
    {
        DevelopmentConsole* console = GetShownDevelopmentConsole();
        return console != nullptr && console->IsVisible();
    }
};

// Runs OnGUI between the clip stack's begin and end, with the managed skin and layout set-up
// around it; an exception the managed side does not take care of is logged with the behaviour.
bool IMGUIInterface::DoBehaviourGUI(int displayIndex, ControlIDList& idList, int layoutMode, int skinMode, ScriptingMethodMono method,
                                    bool isInstanceMethod, int instanceID)
{
    GUIState* state = GetGUIState(displayIndex);
    if (state == nullptr)
        return false;
    state->GetClip().Begin(state->GetCurrentEvent());
    state->BeginOnGUI(idList);
    InvokeBeginGUI(skinMode, instanceID, layoutMode);

    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
    ScriptingObjectPtr target = isInstanceMethod && behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    ScriptingExceptionPtr exception = nullptr;
    if (!isInstanceMethod || target != nullptr)
        exception = InvokeOnGUI(method, target, instanceID);

    if (exception == nullptr)
    {
        InvokeEndGUI(layoutMode);
        state->EndOnGUI();
        state->GetClip().End(state->GetCurrentEvent());
        return state->GetCurrentEvent().type == InputEvent::kUsed;
    }
    const bool handled = InvokeEndGUIFromException(exception);
    state->GetClip().Clear();
    state->EndOnGUI();
    if (handled)
        return state->GetCurrentEvent().type == InputEvent::kUsed;
    Scripting::LogException(exception, instanceID, TolvaStr());
    return false;
}

std::unique_ptr<IMGUIInterface> gInterface;

void RegisterIMGUIBindings()
{
    RegisterEventBindings();
    RegisterGUIBindings();
}

void SetupIMGUI()
{
    gInterface = std::make_unique<IMGUIInterface>();
    SetIIMGUI(gInterface.get());
    CreateDevelopmentConsole();
    gPlayerLoopCallbacks.IMGUIRepaint = &RepaintDisplay;
    gPlayerLoopCallbacks.IMGUIInput = &ProcessQueuedEvents;
    CreateGUIManager();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        CreateGUIState(display);
}

void CleanupIMGUI()
{
    DestroyDevelopmentConsole();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        DestroyGUIState(display);
    DestroyGUIManager();
    if (gPlayerLoopCallbacks.IMGUIRepaint == &RepaintDisplay)
        gPlayerLoopCallbacks.IMGUIRepaint = nullptr;
    if (gPlayerLoopCallbacks.IMGUIInput == &ProcessQueuedEvents)
        gPlayerLoopCallbacks.IMGUIInput = nullptr;
    SetIIMGUI(nullptr);
    gInterface.reset();
}
} // namespace

extern "C" void RegisterModule_IMGUI()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterIMGUIBindings);
    modules.AddSetupCallback(&SetupIMGUI);
    modules.AddCleanupAllModulesCallback(&CleanupIMGUI);
}
