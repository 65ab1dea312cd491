#pragma once

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

// The read-only facts about the running application that scripts ask through Application.
TolvaStr GetApplicationVersion();           // the player settings' "bundleVersion"; empty without them
TolvaStr GetApplicationBundleIdentifier();  // the player settings' "bundleIdentifier"; empty without them
inline int GetApplicationInstallMode()      { return 0; }   // unknown
inline int GetApplicationSandboxType()      { return 0; }   // unknown

// The advertising-identifier requests: accepted and kept (each a strong handle to the script's
// delegate, in order), never answered on this platform. One keeper per process, made at start-up
// and dropped with its entries at shutdown; any thread.
bool   KeepAdvertisingIdentifierRequest(ScriptingGCHandle delegateHandle);   // always false: no answer comes
size_t GetWaitingAdvertisingIdentifierRequestCount();
