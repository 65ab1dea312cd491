#pragma once

// The object model's table of scripting services, met over the Mono runtime: garbage-collector
// handles, and the two native fields of an engine object's managed wrapper ("m_CachedPtr" and
// "m_InstanceID" of TolvaEngine.Object), whose offsets the runtime reports once the engine's
// assembly is loaded.

#include "Runtime/BaseClasses/ObjectScriptingInterface.h"

// Installs the runtime's implementation into the object model; called by the runtime's start.
void InstallObjectScriptingInterface();
// Removes it; called at the runtime's shutdown.
void RemoveObjectScriptingInterface();
