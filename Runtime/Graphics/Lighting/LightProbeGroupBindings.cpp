// The internal calls of the managed LightProbeGroup class. The player keeps no probe positions in
// the component (the probes are in the scene's light probes asset): the getter gives an empty
// array and the setter keeps nothing. Main thread only.

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
const size_t kManagedVector3Size = 12;

ScriptingArrayPtr LightProbeGroup_get_probePositions(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_probePositions", nullptr);
    return scripting_array_new(GetCoreScriptingClasses().vector3, kManagedVector3Size, 0);
}

void LightProbeGroup_set_probePositions(ScriptingObjectPtr, ScriptingArrayPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("set_probePositions");
}

const char* const kLightProbeGroupNames[] = {
    "TolvaEngine.LightProbeGroup::get_probePositions",
    "TolvaEngine.LightProbeGroup::set_probePositions",
    nullptr,
};

const void* const kLightProbeGroupFunctions[] = {
    SCRIPTING_ICALL(LightProbeGroup_get_probePositions),
    SCRIPTING_ICALL(LightProbeGroup_set_probePositions),
};
}

SCRIPTING_BINDINGS_TABLE(kLightProbeBindings, RegisterLightProbeGroupBindings, kLightProbeGroupNames, kLightProbeGroupFunctions);
