// The internal calls of the managed AnimationClip: its length and time range, frame rate, wrap
// mode and the legacy and humanoid flags. Main thread only.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Each line has to yield a function named AnimationClip_ plus the second argument, because the
// table below refers to it by that name. Length and humanMotion have a getter only.
SELF_GETTER(AnimationClip, get_length, GetLength)
SELF_GETTER(AnimationClip, get_frameRate, GetSampleRate)
SELF_SETTER(AnimationClip, set_frameRate, SetSampleRate)
SELF_GETTER(AnimationClip, get_wrapMode, GetWrapMode)
SELF_SETTER(AnimationClip, set_wrapMode, SetWrapMode)
SELF_GETTER(AnimationClip, get_legacy, IsLegacy)
SELF_SETTER(AnimationClip, set_legacy, SetLegacy)
SELF_GETTER(AnimationClip, get_humanMotion, IsHumanMotion)

float AnimationClip_get_startTime(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "get_startTime", 0.0f);
    // The range is a pair: first is the start time, second the stop time. Both getters ask the
    // clip anew on each call, so they follow changes to its range.
    return clip->GetRange().first;
}

float AnimationClip_get_stopTime(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "get_stopTime", 0.0f);
    return clip->GetRange().second;
}

// Pairs each managed method's full name with its native function. The names are plain strings that
// the compiler cannot check, so renaming a managed method means changing its row too. A new call
// needs both a function above and a row here.
const ScriptingInternalCallRegistrar kAnimationClipCalls[] = {
    {"TolvaEngine.AnimationClip::get_length", SCRIPTING_ICALL(AnimationClip_get_length)},
    {"TolvaEngine.AnimationClip::get_startTime", SCRIPTING_ICALL(AnimationClip_get_startTime)},
    {"TolvaEngine.AnimationClip::get_stopTime", SCRIPTING_ICALL(AnimationClip_get_stopTime)},
    {"TolvaEngine.AnimationClip::get_frameRate", SCRIPTING_ICALL(AnimationClip_get_frameRate)},
    {"TolvaEngine.AnimationClip::set_frameRate", SCRIPTING_ICALL(AnimationClip_set_frameRate)},
    {"TolvaEngine.AnimationClip::get_wrapMode", SCRIPTING_ICALL(AnimationClip_get_wrapMode)},
    {"TolvaEngine.AnimationClip::set_wrapMode", SCRIPTING_ICALL(AnimationClip_set_wrapMode)},
    {"TolvaEngine.AnimationClip::get_legacy", SCRIPTING_ICALL(AnimationClip_get_legacy)},
    {"TolvaEngine.AnimationClip::set_legacy", SCRIPTING_ICALL(AnimationClip_set_legacy)},
    {"TolvaEngine.AnimationClip::get_humanMotion", SCRIPTING_ICALL(AnimationClip_get_humanMotion)},
};
}
