#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontBindings.h"

namespace
{
void RegisterTextRenderingClasses(ClassRegistrationContext&)
{
    Font::RegisterClassCallbacks();
}
}

extern "C" void RegisterModule_TextRendering()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterTextRenderingClasses);
    modules.AddRegisterICallsCallback(&RegisterFontBindings);
}
