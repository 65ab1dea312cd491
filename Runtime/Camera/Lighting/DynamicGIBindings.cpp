// The internal calls of the managed DynamicGI that reach the render settings. Main thread only.

#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void DynamicGI_UpdateEnvironment()
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateEnvironment");
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->CalculateAmbientProbeFromSkybox();
}

const char* const kDynamicGINames[] = {"TolvaEngine.DynamicGI::UpdateEnvironment", nullptr};
const void* const kDynamicGIFunctions[] = {SCRIPTING_ICALL(DynamicGI_UpdateEnvironment)};
}
SCRIPTING_BINDINGS_TABLE(kDynamicGIBindings, RegisterDynamicGIBindings, kDynamicGINames, kDynamicGIFunctions);
