#pragma once

#include "Runtime/Scripting/ScriptingApi.h"

struct NavMeshPath;

// The engine path a managed NavMeshPath owns, read through its first field (an IntPtr, at the
// offset the runtime gives for it); null for a null object or a freed path.
NavMeshPath* NavMeshPathOf(ScriptingObjectPtr path);
void SetNavMeshPathOf(ScriptingObjectPtr path, NavMeshPath* record);
