/*
 * Passes the module manager two functions to call; the classes themselves are registered only when
 * RegisterUIClasses runs.
 */
#include "Runtime/UI/UIModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIBindings.h"

namespace
{

void RegisterUIClasses(ClassRegistrationContext&)
{
    CanvasRenderer::RegisterClassCallbacks();
    CanvasGroup::RegisterClassCallbacks();
    Canvas::RegisterClassCallbacks();
}
}

// C linkage leaves the symbol without namespace or parameter types, so no other C-linkage function
// may share its name.
extern "C" void RegisterModule_UI()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterUIClasses);
    modules.AddRegisterICallsCallback(&RegisterUIInternalCalls);

}
