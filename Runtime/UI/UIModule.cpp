#include "Runtime/UI/UIModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
void RegisterUIClasses(ClassRegistrationContext&)
{
    CanvasRenderer::RegisterClassCallbacks();
    CanvasGroup::RegisterClassCallbacks();
    Canvas::RegisterClassCallbacks();
}
}

extern "C" void RegisterModule_UI()
{
    ModuleManager::Get().AddRegisterClassesCallback(&RegisterUIClasses);
}
