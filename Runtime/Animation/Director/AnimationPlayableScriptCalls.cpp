// The internal calls of the managed animation playables: a script makes clip, mixer, layer-mixer
// and controller playables (each native node bound to its managed object, which keeps the
// node's address in its first field), reads and sets a clip playable's clip and speed, a layer's
// blending, and a controller playable's parameters, layers and states and its Play and CrossFade
// requests. A call on a null or destroyed playable raises "GetRef". Main thread only, but for
// the name hash.

#include "Runtime/Animation/Director/AnimationPlayableScriptCalls.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/ControllerScriptRecords.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
// The native playable of the managed one, when it is of kind T; "GetRef" otherwise.
template<class T>
T* PlayableOf(ScriptingObjectPtr self)
{
    // Whatever kind Instantiate stored, the record is read back here as a plain Playable. The
    // address alone therefore does not tell the kind, and the cast below has to find it out at run
    // time.
    Playable* playable = static_cast<Playable*>(Scripting::GetNativeRecordPointer(self));
    // A cleared record and a playable of some other kind both come out as null here, since
    // dynamic_cast of a null pointer is null. One test then covers both, and the script sees the
    // same "GetRef" error for either.
    T* native = dynamic_cast<T*>(playable);
    if (native == nullptr)
        Scripting::RaiseNullException("GetRef");
    // If the raise returns, null goes on to PLAYABLE_BINDING, whose own check then leaves the call
    // with its default value. Code that calls this directly has to make that check itself.
    return native;
}

// The frame of a playable call: the thread check, then the native playable as `variable`.
#define PLAYABLE_BINDING(Type, variable, name, ...)                 \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                 \
    Type* variable = PlayableOf<Type>(self);                        \
    if (variable == nullptr)                                        \
        return __VA_ARGS__

// A new native playable of kind T for the managed object, under the director's label.
template<class T>
T* Instantiate(ScriptingObjectPtr self)
{
    // The node gets its managed object through the constructor, and the managed object gets the
    // node's address only afterwards. While the constructor runs, a lookup through self does not
    // find the new node yet.
    T* playable = TOLVA_NEW(T, kMemDirector)(self);
    // Whatever record the object held is replaced without being looked at, so this expects a
    // managed object that has no node yet.
    Scripting::SetNativeRecordPointer(self, playable);
    // Returned so that the clip and controller calls can finish the setup on a node that is
    // already bound. The plain kinds drop it, as the managed object holds the address.
    return playable;
}

// The InstantiateEnginePlayable calls use the bare thread check instead of PLAYABLE_BINDING: there
// is no node to look up yet, and the lookup would raise "GetRef" on the object being set up. This
// one makes the base class itself, a node that just passes its inputs through to one output.
void AnimationPlayable_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    Instantiate<AnimationPlayable>(self);
}

void AnimationMixerPlayable_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    Instantiate<AnimationMixerPlayable>(self);
}

void AnimationLayerMixerPlayable_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    Instantiate<AnimationLayerMixerPlayable>(self);
}

uint8_t AnimationLayerMixerPlayable_IsLayerAdditive(ScriptingObjectPtr self, int layer)
{
    // The last argument is what the call returns when the lookup fails, and it goes to the thread
    // check as well. Calls returning void leave it out, and the macro then expands to a bare
    // return.
    PLAYABLE_BINDING(AnimationLayerMixerPlayable, mixer, "IsLayerAdditive", 0);
    // The range tests come first so that GetLayerSettings is reached only for an existing input.
    // With two inputs, layers 0 and 1 are looked up, while -1 and 2 answer 0 without raising
    // anything.
    return layer >= 0 && layer < mixer->GetInputCount() && mixer->GetLayerSettings(layer).m_Additive ? 1 : 0;
}

void AnimationLayerMixerPlayable_SetLayerAdditive(ScriptingObjectPtr self, int layer, uint8_t additive)
{
    PLAYABLE_BINDING(AnimationLayerMixerPlayable, mixer, "SetLayerAdditive");
    // A layer out of range is ignored silently, so inputs have to exist before their blending is
    // set. GetLayerSettings gives a reference, which is why assigning to its field has an effect.
    // Any nonzero byte counts as true.
    if (layer >= 0 && layer < mixer->GetInputCount())
        mixer->GetLayerSettings(layer).m_Additive = additive != 0;
}

void AnimationClipPlayable_InstantiateEnginePlayable(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    // The node is made and bound first and given its clip second, so SetClip already runs on a
    // playable that the managed object can reach.
    Instantiate<AnimationClipPlayable>(self)->SetClip(Scripting::NativeOf<AnimationClip>(clip));
}

ScriptingObjectPtr AnimationClipPlayable_get_clip(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimationClipPlayable, playable, "get_clip", nullptr);
    return Scripting::ScriptingWrapperFor(playable->GetClip());
}

float AnimationClipPlayable_get_speed(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimationClipPlayable, playable, "get_speed", 0.0f);
    return playable->GetSpeed();
}

void AnimationClipPlayable_set_speed(ScriptingObjectPtr self, float speed)
{
    PLAYABLE_BINDING(AnimationClipPlayable, playable, "set_speed");
    playable->SetSpeed(speed);
}

void AnimatorControllerPlayable_InstantiateEnginePlayable(ScriptingObjectPtr self, ScriptingObjectPtr controller)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    // Same order as for a clip: the controller is set on a node whose address the managed object
    // already holds, so a lookup through self during SetAnimatorController finds this node.
    Instantiate<AnimatorControllerPlayable>(self)->SetAnimatorController(Scripting::NativeOf<RuntimeAnimatorController>(controller));
}

int AnimatorControllerPlayable_StringToHash(ScriptingStringPtr name)
{
    // This takes no playable and makes no thread check, so it can be called from any thread. The
    // unsigned hash is handed over as a signed int with the same 32 bits: 0xFFFFFFFF reaches the
    // script as -1, and the uint32_t casts in the calls below turn -1 back into 0xFFFFFFFF.
    return int(ControllerScripting::HashOfManagedString(name));
}

ScriptingObjectPtr AnimatorControllerPlayable_get_animatorController(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "get_animatorController", nullptr);
    return Scripting::ScriptingWrapperFor(playable->GetAnimatorController());
}

int AnimatorControllerPlayable_get_layerCount(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "get_layerCount", 0);
    return playable->GetLayerCount();
}

ScriptingStringPtr AnimatorControllerPlayable_GetLayerName(ScriptingObjectPtr self, int layer)
{
    // A refused call gives the script a null string, not an empty one.
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "GetLayerName", nullptr);
    return scripting_string_new(playable->GetLayerName(layer).c_str());
}

int AnimatorControllerPlayable_GetLayerIndex(ScriptingObjectPtr self, ICallString name)
{
    // The fallback is -1 because 0 would be a valid layer index.
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "GetLayerIndex", -1);
    // A null managed string is looked up as an empty name, so AsUTF8 is called only on a string
    // that exists.
    return playable->GetLayerIndex(name.IsNull() ? TolvaStr() : name.AsUTF8());
}

float AnimatorControllerPlayable_GetLayerWeight(ScriptingObjectPtr self, int layer)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "GetLayerWeight", 0.0f);
    // The layer goes on as the script gave it. Unlike the layer mixer's calls above, the
    // controller playable's calls do no range test here.
    return playable->GetLayerWeight(layer);
}

void AnimatorControllerPlayable_SetLayerWeight(ScriptingObjectPtr self, int layer, float weight)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "SetLayerWeight");
    playable->SetLayerWeight(layer, weight);
}

// The record is zeroed first, so a refused call leaves it empty.
void PlayableStateInfo(ScriptingObjectPtr self, const char* binding, int layer, int which, AnimatorStateInfo* info)
{
    *info = AnimatorStateInfo();
    // The caller's binding name is passed on so that the thread check names the script call that
    // was made, not this shared helper.
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding);
    // The value of which is 0 from the current-state call and 1 from the next-state call; those
    // are the two values passed in this file.
    playable->GetAnimatorStateInfo(layer, which, *info);
}

void AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int layer, AnimatorStateInfo* info)
{
    PlayableStateInfo(self, "GetCurrentAnimatorStateInfo", layer, 0, info);
}

void AnimatorControllerPlayable_GetNextAnimatorStateInfo(ScriptingObjectPtr self, int layer, AnimatorStateInfo* info)
{
    PlayableStateInfo(self, "GetNextAnimatorStateInfo", layer, 1, info);
}

void AnimatorControllerPlayable_GetAnimatorTransitionInfo(ScriptingObjectPtr self, int layer, AnimatorTransitionInfo* info)
{
    *info = AnimatorTransitionInfo();
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "GetAnimatorTransitionInfo");
    // As in PlayableStateInfo, the record was reset before the lookup, so an early return above
    // never leaves the script with stale fields.
    playable->GetAnimatorTransitionInfo(layer, *info);
}

// Shared body of the two clip info calls, which differ only in the flag and the name they report.
// The clips are gathered in a native vector first and turned into a managed array in one step. A
// refused call returns null, while a layer without clips still goes through ClipInfoArray with an
// empty vector.
ScriptingArrayPtr PlayableClipInfos(ScriptingObjectPtr self, const char* binding, int layer, bool current)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding, nullptr);
    std::vector<AnimatorClipInfo> clips;
    playable->GetAnimatorClipInfo(layer, current, clips);
    return ControllerScripting::ClipInfoArray(self, clips);
}

ScriptingArrayPtr AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(ScriptingObjectPtr self, int layer)
{
    return PlayableClipInfos(self, "GetCurrentAnimatorClipInfo", layer, true);
}

ScriptingArrayPtr AnimatorControllerPlayable_GetNextAnimatorClipInfo(ScriptingObjectPtr self, int layer)
{
    return PlayableClipInfos(self, "GetNextAnimatorClipInfo", layer, false);
}

ScriptingStringPtr AnimatorControllerPlayable_ResolveHash(ScriptingObjectPtr self, int hash)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "ResolveHash", nullptr);
    return scripting_string_new(playable->ResolveHash(uint32_t(hash)).c_str());
}

uint8_t AnimatorControllerPlayable_IsInTransition(ScriptingObjectPtr self, int layer)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "IsInTransition", 0);
    // Booleans cross to managed code as one byte, so the result is written out as exactly 1 or 0.
    return playable->IsInTransition(layer) ? 1 : 0;
}

void AnimatorControllerPlayable_CrossFade(ScriptingObjectPtr self, int stateHash, float duration, int layer, float normalizedTime)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "CrossFade");
    // The arguments change order here: the script passes state, duration, layer, time, and the
    // playable takes layer, state, time, duration. Time and duration are both floats, so swapping
    // them would still compile. CrossFade(h, 0.25, 0, 0.5) has to become
    // GotoStateNormalizedTime(0, h, 0.5, 0.25).
    playable->GotoStateNormalizedTime(layer, uint32_t(stateHash), normalizedTime, duration);
}

void AnimatorControllerPlayable_CrossFadeInFixedTime(ScriptingObjectPtr self, int stateHash, float duration, int layer, float fixedTime)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "CrossFadeInFixedTime");
    // The same reordering as in CrossFade. No time is converted here: the choice between the
    // fixed-time and the normalised-time function alone decides how fixedTime is read.
    playable->GotoStateFixedTime(layer, uint32_t(stateHash), fixedTime, duration);
}

void AnimatorControllerPlayable_Play(ScriptingObjectPtr self, int stateHash, int layer, float normalizedTime)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "Play");
    // Play is the cross-fade request with a duration of zero, so both take the same path through
    // the controller playable.
    playable->GotoStateNormalizedTime(layer, uint32_t(stateHash), normalizedTime, 0.0f);
}

void AnimatorControllerPlayable_PlayInFixedTime(ScriptingObjectPtr self, int stateHash, int layer, float fixedTime)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "PlayInFixedTime");
    playable->GotoStateFixedTime(layer, uint32_t(stateHash), fixedTime, 0.0f);
}

uint8_t AnimatorControllerPlayable_HasState(ScriptingObjectPtr self, int layer, int stateHash)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "HasState", 0);
    return playable->HasState(layer, uint32_t(stateHash)) ? 1 : 0;
}

int AnimatorControllerPlayable_get_parameterCount(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "get_parameterCount", 0);
    // Counted from the same list that get_parameters turns into an array, so the count and the
    // array agree as long as the parameters do not change between the two calls.
    return int(playable->GetParameters().size());
}

ScriptingArrayPtr AnimatorControllerPlayable_get_parameters(ScriptingObjectPtr self)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, "get_parameters", nullptr);
    return ControllerScripting::ParameterArray(self, playable->GetParameters());
}

// A parameter by name (hashed) or by hash; a failed result is reported with the script's name,
// or "Hash %d" with the hash.
TolvaStr PlayableNameOf(ICallString name)   { return name.IsNull() ? TolvaStr() : name.AsUTF8(); }
// The id is printed signed, as the script passed it: id 5 gives "Hash 5", and a hash of 0xFFFFFFFF
// gives "Hash -1". These overloads have to stay above the templates that use them, because for an
// int key a template finds only the functions declared before it.
TolvaStr PlayableNameOf(int id)             { return Format("Hash %d", id); }
// Names go through the same hash function as StringToHash, so setting a parameter by name and
// setting it by the id that StringToHash returned for that name address the same parameter.
uint32_t PlayableIdOf(ICallString name)     { return ControllerScripting::HashOfManagedString(name.str); }
uint32_t PlayableIdOf(int id)               { return uint32_t(id); }

// Passes the result through unchanged, so that a caller can report and test it in one expression.
// kParameterMatchType is the only result taken as success; every other one is reported, which is
// why callers with a further acceptable result have to handle it before coming here.
template<class Key>
int Reported(const AnimatorControllerPlayable& playable, int result, Key key)
{
    // The name is converted or formatted only on this failure path, so a successful call, which a
    // script may make every frame, builds no string for it.
    if (result != kParameterMatchType)
        playable.ReportParameterError(result, PlayableNameOf(key));
    return result;
}

// One body for the float, bool and integer setters, by name or by id. The wrapper gives T and the
// member function to call; Key is deduced from the argument and picks the matching PlayableIdOf
// and PlayableNameOf overloads. The setter's result is not returned to the script, so a failure
// shows only in the report.
template<class T, class Key>
void SetParameter(ScriptingObjectPtr self, const char* binding, Key key, T value, int (AnimatorControllerPlayable::*set)(uint32_t, T))
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding);
    Reported(*playable, (playable->*set)(PlayableIdOf(key), value), key);
}

// The reading counterpart of SetParameter: the getter gives its status as the return value and the
// parameter through a reference. A refused call returns T(), that is 0, 0.0f or false.
template<class T, class Key>
T GetParameter(ScriptingObjectPtr self, const char* binding, Key key, int (AnimatorControllerPlayable::*get)(uint32_t, T&) const)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding, T());
    T value = T();
    // The value is used only when the getter reports a match. On any other result the script gets
    // T(), even if the getter wrote something into value before it failed: a GetFloat that fails
    // is reported and returns 0.0f.
    return Reported(*playable, (playable->*get)(PlayableIdOf(key), value), key) == kParameterMatchType ? value : T();
}

// Triggers have no setter of their own here: setting one is SetBool with true and resetting it is
// SetBool with false, through the same member function as the bool setters.
template<class Key>
void SetTriggerState(ScriptingObjectPtr self, const char* binding, Key key, bool value)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding);
    Reported(*playable, playable->SetBool(PlayableIdOf(key), value), key);
}

// True for a parameter a curve drives; a result other than that and success is reported.
template<class Key>
uint8_t PlayableControlledByCurve(ScriptingObjectPtr self, const char* binding, Key key)
{
    PLAYABLE_BINDING(AnimatorControllerPlayable, playable, binding, 0);
    const int result = playable->IsParameterControlledByCurve(PlayableIdOf(key));
    // Tested before Reported, which would take this result for an error: it is not
    // kParameterMatchType, but for this question it is the answer yes.
    if (result == kParameterControlledByCurve)
        return 1;
    // For a parameter that exists and is not driven by a curve the result is kParameterMatchType,
    // and Reported does nothing. Other results are reported, and the script gets 0 as well.
    Reported(*playable, result, key);
    return 0;
}

typedef AnimatorControllerPlayable ACP;
// The wrappers come in pairs, String and ID, that differ only in the type of the key. The quoted
// name goes to the thread check alone and has to be kept in step with the function's name by hand;
// a failed lookup is reported as "GetRef" whatever the binding.
void AnimatorControllerPlayable_SetFloatString(ScriptingObjectPtr self, ICallString name, float value)     { SetParameter<float>(self, "SetFloatString", name, value, &ACP::SetFloat); }
void AnimatorControllerPlayable_SetFloatID(ScriptingObjectPtr self, int id, float value)                   { SetParameter<float>(self, "SetFloatID", id, value, &ACP::SetFloat); }
float AnimatorControllerPlayable_GetFloatString(ScriptingObjectPtr self, ICallString name)                 { return GetParameter<float>(self, "GetFloatString", name, &ACP::GetFloat); }
float AnimatorControllerPlayable_GetFloatID(ScriptingObjectPtr self, int id)                               { return GetParameter<float>(self, "GetFloatID", id, &ACP::GetFloat); }
// The managed bool arrives as a byte and is reduced to a real bool here, so any nonzero byte sets
// the parameter to true.
void AnimatorControllerPlayable_SetBoolString(ScriptingObjectPtr self, ICallString name, uint8_t value)    { SetParameter<bool>(self, "SetBoolString", name, value != 0, &ACP::SetBool); }
void AnimatorControllerPlayable_SetBoolID(ScriptingObjectPtr self, int id, uint8_t value)                  { SetParameter<bool>(self, "SetBoolID", id, value != 0, &ACP::SetBool); }
uint8_t AnimatorControllerPlayable_GetBoolString(ScriptingObjectPtr self, ICallString name)                { return GetParameter<bool>(self, "GetBoolString", name, &ACP::GetBool) ? 1 : 0; }
uint8_t AnimatorControllerPlayable_GetBoolID(ScriptingObjectPtr self, int id)                              { return GetParameter<bool>(self, "GetBoolID", id, &ACP::GetBool) ? 1 : 0; }
void AnimatorControllerPlayable_SetIntegerString(ScriptingObjectPtr self, ICallString name, int value)     { SetParameter<int32_t>(self, "SetIntegerString", name, value, &ACP::SetInteger); }
void AnimatorControllerPlayable_SetIntegerID(ScriptingObjectPtr self, int id, int value)                   { SetParameter<int32_t>(self, "SetIntegerID", id, value, &ACP::SetInteger); }
int AnimatorControllerPlayable_GetIntegerString(ScriptingObjectPtr self, ICallString name)                 { return GetParameter<int32_t>(self, "GetIntegerString", name, &ACP::GetInteger); }
int AnimatorControllerPlayable_GetIntegerID(ScriptingObjectPtr self, int id)                               { return GetParameter<int32_t>(self, "GetIntegerID", id, &ACP::GetInteger); }
void AnimatorControllerPlayable_SetTriggerString(ScriptingObjectPtr self, ICallString name)                { SetTriggerState(self, "SetTriggerString", name, true); }
void AnimatorControllerPlayable_SetTriggerID(ScriptingObjectPtr self, int id)                              { SetTriggerState(self, "SetTriggerID", id, true); }
void AnimatorControllerPlayable_ResetTriggerString(ScriptingObjectPtr self, ICallString name)              { SetTriggerState(self, "ResetTriggerString", name, false); }
void AnimatorControllerPlayable_ResetTriggerID(ScriptingObjectPtr self, int id)                            { SetTriggerState(self, "ResetTriggerID", id, false); }
uint8_t AnimatorControllerPlayable_IsParameterControlledByCurveString(ScriptingObjectPtr self, ICallString name) { return PlayableControlledByCurve(self, "IsParameterControlledByCurveString", name); }
uint8_t AnimatorControllerPlayable_IsParameterControlledByCurveID(ScriptingObjectPtr self, int id)         { return PlayableControlledByCurve(self, "IsParameterControlledByCurveID", id); }

#undef PLAYABLE_BINDING
} // namespace

// Builds both halves of an entry from the same two words: DIRECTOR_CALL(AnimationClipPlayable,
// get_clip) pairs the name ending in "AnimationClipPlayable::get_clip" with the function
// AnimationClipPlayable_get_clip. The function names above are thus part of the binding: renaming
// one means changing its entry, and with it the name that managed code has to declare.
#define DIRECTOR_CALL(Class, name) {"TolvaEngine.Experimental.Director." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}

// The single list behind both ways of registering below. The functions are local to this file, so
// a call left out of the list cannot be reached by scripts. The null entry ends both loops and has
// to stay last, as entries after it would not be registered.
const AnimationPlayableInternalCall kAnimationPlayableInternalCalls[] = {
    DIRECTOR_CALL(AnimationPlayable, InstantiateEnginePlayable),
    DIRECTOR_CALL(AnimationMixerPlayable, InstantiateEnginePlayable),
    DIRECTOR_CALL(AnimationLayerMixerPlayable, InstantiateEnginePlayable),
    DIRECTOR_CALL(AnimationLayerMixerPlayable, IsLayerAdditive),
    DIRECTOR_CALL(AnimationLayerMixerPlayable, SetLayerAdditive),
    DIRECTOR_CALL(AnimationClipPlayable, InstantiateEnginePlayable),
    DIRECTOR_CALL(AnimationClipPlayable, get_clip),
    DIRECTOR_CALL(AnimationClipPlayable, get_speed),
    DIRECTOR_CALL(AnimationClipPlayable, set_speed),
    DIRECTOR_CALL(AnimatorControllerPlayable, InstantiateEnginePlayable),
    DIRECTOR_CALL(AnimatorControllerPlayable, StringToHash),
    DIRECTOR_CALL(AnimatorControllerPlayable, get_animatorController),
    DIRECTOR_CALL(AnimatorControllerPlayable, get_layerCount),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetLayerName),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetLayerIndex),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetLayerWeight),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetLayerWeight),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetCurrentAnimatorStateInfo),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetNextAnimatorStateInfo),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetAnimatorTransitionInfo),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetCurrentAnimatorClipInfo),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetNextAnimatorClipInfo),
    DIRECTOR_CALL(AnimatorControllerPlayable, ResolveHash),
    DIRECTOR_CALL(AnimatorControllerPlayable, IsInTransition),
    DIRECTOR_CALL(AnimatorControllerPlayable, CrossFade),
    DIRECTOR_CALL(AnimatorControllerPlayable, CrossFadeInFixedTime),
    DIRECTOR_CALL(AnimatorControllerPlayable, Play),
    DIRECTOR_CALL(AnimatorControllerPlayable, PlayInFixedTime),
    DIRECTOR_CALL(AnimatorControllerPlayable, HasState),
    DIRECTOR_CALL(AnimatorControllerPlayable, get_parameterCount),
    DIRECTOR_CALL(AnimatorControllerPlayable, get_parameters),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetFloatString),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetFloatID),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetFloatString),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetFloatID),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetBoolString),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetBoolID),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetBoolString),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetBoolID),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetIntegerString),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetIntegerID),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetIntegerString),
    DIRECTOR_CALL(AnimatorControllerPlayable, GetIntegerID),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetTriggerString),
    DIRECTOR_CALL(AnimatorControllerPlayable, SetTriggerID),
    DIRECTOR_CALL(AnimatorControllerPlayable, ResetTriggerString),
    DIRECTOR_CALL(AnimatorControllerPlayable, ResetTriggerID),
    DIRECTOR_CALL(AnimatorControllerPlayable, IsParameterControlledByCurveString),
    DIRECTOR_CALL(AnimatorControllerPlayable, IsParameterControlledByCurveID),
    {nullptr, nullptr},
};

#undef DIRECTOR_CALL

namespace
{
// The calls join the runtime's declared calls at start-up too, so that a runtime started before
// the modules load (or without them) has them.
struct AnimationPlayableInternalCallsDeclaration
{
    AnimationPlayableInternalCallsDeclaration()
    {
        // Each registrar object lives for one pass of the loop only, so the work is done by its
        // constructor. The names it is given are string literals and stay valid after it is gone.
        for (const AnimationPlayableInternalCall* call = kAnimationPlayableInternalCalls; call->name != nullptr; ++call)
            ScriptingInternalCallRegistrar declared(call->name, call->function);
    }
};

// Holds no data and exists for its constructor, which runs during static initialisation. It has to
// stay below the table: objects of one file are initialised in the order of their definitions, so
// the table is complete when the constructor walks it.
const AnimationPlayableInternalCallsDeclaration gAnimationPlayableInternalCallsDeclaration;
}

void RegisterAnimationPlayableInternalCalls()
{
    // Walks the same table as the start-up declaration but hands each call straight to the
    // runtime. A new entry in the table is therefore enough for both routes, and a call can be
    // given twice, each time with the same function.
    for (const AnimationPlayableInternalCall* call = kAnimationPlayableInternalCalls; call->name != nullptr; ++call)
        scripting_add_internal_call(call->name, call->function);
}
