#pragma once

// What the animator's and the controller playable's internal calls hand to scripts alike: the
// name hash of a managed string, and the managed arrays of clip information and of parameters.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <vector>

struct AnimatorClipInfo;
struct AnimatorControllerParameterInfo;

namespace ControllerScripting
{
// The name hash of a managed string straight from its code units (0 for null); any thread.
uint32_t            HashOfManagedString(ScriptingStringPtr name);
// A class of the engine's assembly (the assembly of near's class), by name; null when it lacks it.
ScriptingClassPtr   EngineClassNear(ScriptingObjectPtr near, const char* name);
// A new managed AnimatorClipInfo[]; a clip that no longer exists gets instance ID 0.
ScriptingArrayPtr   ClipInfoArray(ScriptingObjectPtr near, const std::vector<AnimatorClipInfo>& clips);
// A new managed AnimatorControllerParameter[]; null (logged) when the assembly lacks the class.
ScriptingArrayPtr   ParameterArray(ScriptingObjectPtr near, const std::vector<AnimatorControllerParameterInfo>& parameters);
}
