#pragma once

#include "Runtime/Scripting/ScriptingBindingForwards.h"

class AABB;
class Transform;

// Fills a script's List<ReflectionProbeBlendInfo> with the reflection probes that light the
// bounds, chosen by the probe usage (anchor, when given, in place of the bounds' centre), with
// their weights: the list's item array is replaced only when too short, its version goes up. A
// null list raises an ArgumentNullException named "result"; a list of another element logs an
// error and is left as it was.
void FillScriptingReflectionProbeList(ScriptingObjectPtr result, const AABB& bounds, Transform* anchor, int usage);
