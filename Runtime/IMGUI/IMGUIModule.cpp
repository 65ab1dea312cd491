#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIState.h"

namespace
{
void SetupIMGUI()
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        CreateGUIState(display);
}

void CleanupIMGUI()
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        DestroyGUIState(display);
}
} // namespace

extern "C" void RegisterModule_IMGUI()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterEventBindings);
    modules.AddSetupCallback(&SetupIMGUI);
    modules.AddCleanupAllModulesCallback(&CleanupIMGUI);
}
