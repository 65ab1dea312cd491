#pragma once

// The managed ControllerColliderHit of one hit of a character controller's move: its fields found
// by name at the offsets the scripting runtime gives them, the controller and the hit collider as
// their script objects (stored through the collector's write barrier). Null when the engine's
// managed library or the class is not loaded. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

class CharacterController;
struct ControllerHitRecord;

ScriptingObjectPtr BuildScriptControllerHit(CharacterController& controller, const ControllerHitRecord& hit);
