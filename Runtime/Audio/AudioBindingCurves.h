#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptingApi.h"

// The curves the audio bindings hand out and take: a new managed curve holding a heap copy of an
// engine curve (the managed curve's finalizer frees it), and the engine curve a managed one holds
// (null for a null or empty wrapper).
ScriptingObjectPtr NewManagedCurve(const AnimationCurve& curve);
const AnimationCurve* EngineCurveOf(ScriptingObjectPtr curve);
