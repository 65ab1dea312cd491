// The internal calls of the managed Animator: its parameters by name and by hash, its layers and
// states, Play and CrossFade, its settings, its recorder (AnimatorRecorderScriptCalls.cpp) and its
// controller and avatar (its humanoid's calls are in AnimatorHumanoidScriptCalls.cpp, all in one
// table here); and the name hash, which any thread may call. Main thread only otherwise.

#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorHumanoidScriptCalls.h"
#include "Runtime/Animation/Animator/AnimatorRecorderScriptCalls.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/ControllerScriptRecords.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Controllers/StateMachineBehaviourPlayer.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
using Scripting::NativeOf;

// The parameter's name in a warning: the script's name, or "Hash %d" for a hash.
TolvaStr NameOf(ICallString name)   { return name.AsUTF8(); }
TolvaStr NameOf(int id)             { return Format("Hash %d", id); }

uint32_t IdOf(ICallString name)     { return ControllerScripting::HashOfManagedString(name.str); }
uint32_t IdOf(int id)               { return uint32_t(id); }

// After a failed parameter operation: its warnings, and the NullReferenceException when the
// animator went away meanwhile.
template<class Key>
void AfterParameterCall(ScriptingObjectPtr self, int result, Key key)
{
    if (result == kParameterMatchType)
        return;
    Animator* animator = Scripting::SelfOf<Animator>(self);
    if (animator != nullptr)
        animator->ReportParameterError(result, NameOf(key));
}

template<class T, class Key>
void SetParameter(ScriptingObjectPtr self, const char* binding, Key key, T value, int (Animator::*set)(uint32_t, T))
{
    SELF_BINDING(Animator, animator, binding);
    AfterParameterCall(self, (animator->*set)(IdOf(key), value), key);
}

template<class T, class Key>
T GetParameter(ScriptingObjectPtr self, const char* binding, Key key, int (Animator::*get)(uint32_t, T&))
{
    SELF_BINDING(Animator, animator, binding, T());
    T value = T();
    const int result = (animator->*get)(IdOf(key), value);
    AfterParameterCall(self, result, key);
    return result == kParameterMatchType ? value : T();
}

template<class Key>
void SetTriggerState(ScriptingObjectPtr self, const char* binding, Key key, int (Animator::*set)(uint32_t))
{
    SELF_BINDING(Animator, animator, binding);
    AfterParameterCall(self, (animator->*set)(IdOf(key)), key);
}

template<class Key>
bool ControlledByCurve(ScriptingObjectPtr self, const char* binding, Key key)
{
    SELF_BINDING(Animator, animator, binding, false);
    return animator->IsParameterControlledByCurve(IdOf(key)) == kParameterControlledByCurve;
}

template<class Key>
void SetFloatDamped(ScriptingObjectPtr self, const char* binding, Key key, float value, float dampTime, float deltaTime)
{
    SELF_BINDING(Animator, animator, binding);
    AfterParameterCall(self, animator->SetFloatDamp(IdOf(key), value, dampTime, deltaTime), key);
}
} // namespace

uint32_t Animator_StringToHash(ScriptingStringPtr name)
{
    return ControllerScripting::HashOfManagedString(name);
}

namespace
{
SELF_GETTER(Animator, get_isHuman, IsHuman)
SELF_GETTER(Animator, get_hasRootMotion, HasRootMotion)
SELF_GETTER(Animator, get_humanScale, GetHumanScale)
SELF_GETTER(Animator, get_isInitialized, IsInitialized)
SELF_VALUE_GETTER(Animator, INTERNAL_get_deltaPosition, GetDeltaPosition)
SELF_VALUE_GETTER(Animator, INTERNAL_get_deltaRotation, GetDeltaRotation)
SELF_VALUE_GETTER(Animator, INTERNAL_get_velocity, GetVelocity)
SELF_VALUE_GETTER(Animator, INTERNAL_get_angularVelocity, GetAngularVelocity)
SELF_GETTER(Animator, get_applyRootMotion, GetApplyRootMotion)
SELF_SETTER(Animator, set_applyRootMotion, SetApplyRootMotion)
SELF_GETTER(Animator, get_linearVelocityBlending, GetLinearVelocityBlending)
SELF_SETTER(Animator, set_linearVelocityBlending, SetLinearVelocityBlending)
SELF_GETTER(Animator, get_updateMode, GetUpdateMode)
SELF_SETTER(Animator, set_updateMode, SetUpdateMode)
SELF_GETTER(Animator, get_hasTransformHierarchy, HasTransformHierarchy)
SELF_GETTER(Animator, get_allowConstantClipSamplingOptimization, GetAllowConstantClipSamplingOptimization)
SELF_SETTER(Animator, set_allowConstantClipSamplingOptimization, SetAllowConstantClipSamplingOptimization)

ScriptingObjectPtr Animator_GetBehaviour(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SELF_BINDING(Animator, animator, "GetBehaviour", nullptr);
    if (Scripting::RaiseIfNull(type))
        return nullptr;
    const ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    for (AnimatorControllerPlayable* playable : animator->ControllerPlayables())
        if (MonoBehaviour* behaviour = playable->GetBehaviour(klass))
            return Scripting::ScriptingWrapperFor(behaviour);
    return nullptr;
}

ScriptingArrayPtr Animator_GetBehaviours(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SELF_BINDING(Animator, animator, "GetBehaviours", nullptr);
    if (Scripting::RaiseIfNull(type))
        return nullptr;
    const ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    std::vector<int32_t> instances;
    for (AnimatorControllerPlayable* playable : animator->ControllerPlayables())
    {
        const std::vector<int32_t> found = playable->GetBehaviours(klass);
        instances.insert(instances.end(), found.begin(), found.end());
    }
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingObjectPtr), instances.size());
    for (size_t i = 0; i < instances.size(); ++i)
    {
        ScriptingObjectPtr wrapper = Scripting::GetScriptingWrapperOfInstanceID(instances[i]);
        if (Scripting::RaiseIfNull(wrapper))
            return nullptr;
        Scripting::SetScriptingArrayElement(array, i, wrapper);
    }
    return array;
}

SELF_GETTER(Animator, get_layerCount, GetLayerCount)

ScriptingStringPtr Animator_GetLayerName(ScriptingObjectPtr self, int layer)
{
    SELF_BINDING(Animator, animator, "GetLayerName", nullptr);
    return scripting_string_new(animator->GetLayerName(layer).c_str());
}

int Animator_GetLayerIndex(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLayerIndex", -1);
    const TolvaStr text = name.IsNull() ? TolvaStr() : name.AsUTF8();
    Animator* animator = Scripting::SelfOf<Animator>(self);
    return animator != nullptr ? animator->GetLayerIndex(text) : -1;
}

float Animator_GetLayerWeight(ScriptingObjectPtr self, int layer)
{
    SELF_BINDING(Animator, animator, "GetLayerWeight", 0.0f);
    return animator->GetLayerWeight(layer);
}

void Animator_SetLayerWeight(ScriptingObjectPtr self, int layer, float weight)
{
    SELF_BINDING(Animator, animator, "SetLayerWeight");
    animator->SetLayerWeight(layer, weight);
}

void StateInfo(ScriptingObjectPtr self, const char* binding, int layer, int which, AnimatorStateInfo* info)
{
    SCRIPTINGAPI_THREAD_CHECK(binding);
    *info = AnimatorStateInfo();
    if (Animator* animator = Scripting::SelfOf<Animator>(self))
        animator->GetAnimatorStateInfo(layer, which, *info);
}

void Animator_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int layer, AnimatorStateInfo* info)
{
    StateInfo(self, "GetCurrentAnimatorStateInfo", layer, 0, info);
}

void Animator_GetNextAnimatorStateInfo(ScriptingObjectPtr self, int layer, AnimatorStateInfo* info)
{
    StateInfo(self, "GetNextAnimatorStateInfo", layer, 1, info);
}

void Animator_GetAnimatorTransitionInfo(ScriptingObjectPtr self, int layer, AnimatorTransitionInfo* info)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAnimatorTransitionInfo");
    *info = AnimatorTransitionInfo();
    if (Animator* animator = Scripting::SelfOf<Animator>(self))
        animator->GetAnimatorTransitionInfo(layer, *info);
}

ScriptingArrayPtr ClipInfos(ScriptingObjectPtr self, const char* binding, int layer, bool current)
{
    SELF_BINDING(Animator, animator, binding, nullptr);
    std::vector<AnimatorClipInfo> clips;
    animator->GetAnimatorClipInfo(layer, current, clips);
    return ControllerScripting::ClipInfoArray(self, clips);
}

ScriptingArrayPtr Animator_GetCurrentAnimatorClipInfo(ScriptingObjectPtr self, int layer)
{
    return ClipInfos(self, "GetCurrentAnimatorClipInfo", layer, true);
}

ScriptingArrayPtr Animator_GetNextAnimatorClipInfo(ScriptingObjectPtr self, int layer)
{
    return ClipInfos(self, "GetNextAnimatorClipInfo", layer, false);
}

uint8_t Animator_IsInTransition(ScriptingObjectPtr self, int layer)
{
    SELF_BINDING(Animator, animator, "IsInTransition", 0);
    return animator->IsInTransition(layer) ? 1 : 0;
}

ScriptingArrayPtr Animator_get_parameters(ScriptingObjectPtr self)
{
    SELF_BINDING(Animator, animator, "get_parameters", nullptr);
    return ControllerScripting::ParameterArray(self, animator->GetParameters());
}

int Animator_get_parameterCount(ScriptingObjectPtr self)
{
    SELF_BINDING(Animator, animator, "get_parameterCount", 0);
    return int(animator->GetParameters().size());
}

SELF_GETTER(Animator, get_speed, GetSpeed)
SELF_SETTER(Animator, set_speed, SetSpeed)

void Animator_CrossFadeInFixedTime(ScriptingObjectPtr self, int stateHash, float duration, int layer, float fixedTime)
{
    SELF_BINDING(Animator, animator, "CrossFadeInFixedTime");
    animator->CrossFadeInFixedTime(layer, uint32_t(stateHash), fixedTime, duration);
}

void Animator_CrossFade(ScriptingObjectPtr self, int stateHash, float duration, int layer, float normalizedTime)
{
    SELF_BINDING(Animator, animator, "CrossFade");
    animator->CrossFade(layer, uint32_t(stateHash), normalizedTime, duration);
}

void Animator_PlayInFixedTime(ScriptingObjectPtr self, int stateHash, int layer, float fixedTime)
{
    SELF_BINDING(Animator, animator, "PlayInFixedTime");
    animator->CrossFadeInFixedTime(layer, uint32_t(stateHash), fixedTime, 0.0f);
}

void Animator_Play(ScriptingObjectPtr self, int stateHash, int layer, float normalizedTime)
{
    SELF_BINDING(Animator, animator, "Play");
    animator->CrossFade(layer, uint32_t(stateHash), normalizedTime, 0.0f);
}

uint8_t Animator_IsControlled(ScriptingObjectPtr, ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("IsControlled", 0);
    return 0;
}

SELF_GETTER(Animator, get_avatarRoot, GetAvatarRoot)
SELF_GETTER(Animator, get_cullingMode, GetCullingMode)
SELF_SETTER(Animator, set_cullingMode, SetCullingMode)

void Animator_set_recorderStartTime(ScriptingObjectPtr, float)
{
    SCRIPTINGAPI_THREAD_CHECK("set_recorderStartTime");
}

void Animator_set_recorderStopTime(ScriptingObjectPtr, float)
{
    SCRIPTINGAPI_THREAD_CHECK("set_recorderStopTime");
}

SELF_GETTER(Animator, get_runtimeAnimatorController, GetRuntimeAnimatorController)
SELF_SETTER(Animator, set_runtimeAnimatorController, SetRuntimeAnimatorController)

uint8_t Animator_HasState(ScriptingObjectPtr self, int layer, int stateHash)
{
    SELF_BINDING(Animator, animator, "HasState", 0);
    return animator->HasState(layer, uint32_t(stateHash)) ? 1 : 0;
}

SELF_GETTER(Animator, get_avatar, GetAvatar)
SELF_SETTER(Animator, set_avatar, SetAvatar)

void Animator_SetFloatString(ScriptingObjectPtr self, ICallString name, float value)    { SetParameter<float>(self, "SetFloatString", name, value, &Animator::SetFloat); }
void Animator_SetFloatID(ScriptingObjectPtr self, int id, float value)                  { SetParameter<float>(self, "SetFloatID", id, value, &Animator::SetFloat); }
float Animator_GetFloatString(ScriptingObjectPtr self, ICallString name)                { return GetParameter<float>(self, "GetFloatString", name, &Animator::GetFloat); }
float Animator_GetFloatID(ScriptingObjectPtr self, int id)                              { return GetParameter<float>(self, "GetFloatID", id, &Animator::GetFloat); }
void Animator_SetBoolString(ScriptingObjectPtr self, ICallString name, uint8_t value)   { SetParameter<bool>(self, "SetBoolString", name, value != 0, &Animator::SetBool); }
void Animator_SetBoolID(ScriptingObjectPtr self, int id, uint8_t value)                 { SetParameter<bool>(self, "SetBoolID", id, value != 0, &Animator::SetBool); }
uint8_t Animator_GetBoolString(ScriptingObjectPtr self, ICallString name)               { return GetParameter<bool>(self, "GetBoolString", name, &Animator::GetBool) ? 1 : 0; }
uint8_t Animator_GetBoolID(ScriptingObjectPtr self, int id)                             { return GetParameter<bool>(self, "GetBoolID", id, &Animator::GetBool) ? 1 : 0; }
void Animator_SetIntegerString(ScriptingObjectPtr self, ICallString name, int value)    { SetParameter<int32_t>(self, "SetIntegerString", name, value, &Animator::SetInteger); }
void Animator_SetIntegerID(ScriptingObjectPtr self, int id, int value)                  { SetParameter<int32_t>(self, "SetIntegerID", id, value, &Animator::SetInteger); }
int Animator_GetIntegerString(ScriptingObjectPtr self, ICallString name)                { return GetParameter<int32_t>(self, "GetIntegerString", name, &Animator::GetInteger); }
int Animator_GetIntegerID(ScriptingObjectPtr self, int id)                              { return GetParameter<int32_t>(self, "GetIntegerID", id, &Animator::GetInteger); }
void Animator_SetTriggerString(ScriptingObjectPtr self, ICallString name)               { SetTriggerState(self, "SetTriggerString", name, &Animator::SetTrigger); }
void Animator_SetTriggerID(ScriptingObjectPtr self, int id)                             { SetTriggerState(self, "SetTriggerID", id, &Animator::SetTrigger); }
void Animator_ResetTriggerString(ScriptingObjectPtr self, ICallString name)             { SetTriggerState(self, "ResetTriggerString", name, &Animator::ResetTrigger); }
void Animator_ResetTriggerID(ScriptingObjectPtr self, int id)                           { SetTriggerState(self, "ResetTriggerID", id, &Animator::ResetTrigger); }
uint8_t Animator_IsParameterControlledByCurveString(ScriptingObjectPtr self, ICallString name) { return ControlledByCurve(self, "IsParameterControlledByCurveString", name) ? 1 : 0; }
uint8_t Animator_IsParameterControlledByCurveID(ScriptingObjectPtr self, int id)        { return ControlledByCurve(self, "IsParameterControlledByCurveID", id) ? 1 : 0; }
void Animator_SetFloatStringDamp(ScriptingObjectPtr self, ICallString name, float value, float dampTime, float deltaTime)
{
    SetFloatDamped(self, "SetFloatStringDamp", name, value, dampTime, deltaTime);
}
void Animator_SetFloatIDDamp(ScriptingObjectPtr self, int id, float value, float dampTime, float deltaTime)
{
    SetFloatDamped(self, "SetFloatIDDamp", id, value, dampTime, deltaTime);
}

void Animator_Update(ScriptingObjectPtr self, float deltaTime)
{
    SELF_BINDING(Animator, animator, "Update");
    animator->Update(deltaTime);
}

SELF_CALL(Animator, Rebind, Rebind)
SELF_CALL(Animator, ApplyBuiltinRootMotion, ApplyBuiltinRootMotion)

ScriptingStringPtr Animator_ResolveHash(ScriptingObjectPtr self, int hash)
{
    SELF_BINDING(Animator, animator, "ResolveHash", nullptr);
    return scripting_string_new(animator->ResolveHash(uint32_t(hash)).c_str());
}

SELF_GETTER(Animator, get_leftFeetBottomHeight, GetLeftFeetBottomHeight)
SELF_GETTER(Animator, get_rightFeetBottomHeight, GetRightFeetBottomHeight)
SELF_GETTER(Animator, get_logWarnings, GetLogWarnings)
SELF_SETTER(Animator, set_logWarnings, SetLogWarnings)
SELF_GETTER(Animator, get_fireEvents, GetFireEvents)
SELF_SETTER(Animator, set_fireEvents, SetFireEvents)

ScriptingObjectPtr AnimatorClipInfo_ClipInstanceToScriptingObject(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("ClipInstanceToScriptingObject", nullptr);
    return Scripting::ScriptingWrapperFor(PPtr<AnimationClip>(instanceID).operator AnimationClip*());
}
} // namespace

#define ANIMATOR_CALL(name) {"TolvaEngine.Animator::" #name, SCRIPTING_ICALL(Animator_##name)}
#define HUMANOID_CALL(name) {"TolvaEngine.Animator::" #name, SCRIPTING_ICALL(AnimatorHumanoidCalls::Animator_##name)}

const AnimatorInternalCall kAnimatorInternalCalls[] = {
    HUMANOID_CALL(get_isOptimizable),
    ANIMATOR_CALL(get_isHuman),
    ANIMATOR_CALL(get_hasRootMotion),
    HUMANOID_CALL(get_isRootPositionOrRotationControlledByCurves),
    ANIMATOR_CALL(get_humanScale),
    ANIMATOR_CALL(get_isInitialized),
    ANIMATOR_CALL(INTERNAL_get_deltaPosition),
    ANIMATOR_CALL(INTERNAL_get_deltaRotation),
    ANIMATOR_CALL(INTERNAL_get_velocity),
    ANIMATOR_CALL(INTERNAL_get_angularVelocity),
    HUMANOID_CALL(INTERNAL_get_rootPosition),
    HUMANOID_CALL(INTERNAL_set_rootPosition),
    HUMANOID_CALL(INTERNAL_get_rootRotation),
    HUMANOID_CALL(INTERNAL_set_rootRotation),
    ANIMATOR_CALL(get_applyRootMotion),
    ANIMATOR_CALL(set_applyRootMotion),
    ANIMATOR_CALL(get_linearVelocityBlending),
    ANIMATOR_CALL(set_linearVelocityBlending),
    ANIMATOR_CALL(get_updateMode),
    ANIMATOR_CALL(set_updateMode),
    ANIMATOR_CALL(get_hasTransformHierarchy),
    ANIMATOR_CALL(get_allowConstantClipSamplingOptimization),
    ANIMATOR_CALL(set_allowConstantClipSamplingOptimization),
    HUMANOID_CALL(get_gravityWeight),
    HUMANOID_CALL(INTERNAL_get_bodyPosition),
    HUMANOID_CALL(INTERNAL_set_bodyPosition),
    HUMANOID_CALL(INTERNAL_get_bodyRotation),
    HUMANOID_CALL(INTERNAL_set_bodyRotation),
    HUMANOID_CALL(INTERNAL_CALL_GetIKPositionInternal),
    HUMANOID_CALL(INTERNAL_CALL_SetIKPositionInternal),
    HUMANOID_CALL(INTERNAL_CALL_GetIKRotationInternal),
    HUMANOID_CALL(INTERNAL_CALL_SetIKRotationInternal),
    HUMANOID_CALL(GetIKPositionWeightInternal),
    HUMANOID_CALL(SetIKPositionWeightInternal),
    HUMANOID_CALL(GetIKRotationWeightInternal),
    HUMANOID_CALL(SetIKRotationWeightInternal),
    HUMANOID_CALL(INTERNAL_CALL_GetIKHintPositionInternal),
    HUMANOID_CALL(INTERNAL_CALL_SetIKHintPositionInternal),
    HUMANOID_CALL(GetHintWeightPositionInternal),
    HUMANOID_CALL(SetIKHintPositionWeightInternal),
    HUMANOID_CALL(INTERNAL_CALL_SetLookAtPositionInternal),
    HUMANOID_CALL(SetLookAtWeightInternal),
    HUMANOID_CALL(INTERNAL_CALL_SetBoneLocalRotationInternal),
    ANIMATOR_CALL(GetBehaviour),
    ANIMATOR_CALL(GetBehaviours),
    HUMANOID_CALL(get_stabilizeFeet),
    HUMANOID_CALL(set_stabilizeFeet),
    ANIMATOR_CALL(get_layerCount),
    ANIMATOR_CALL(GetLayerName),
    ANIMATOR_CALL(GetLayerIndex),
    ANIMATOR_CALL(GetLayerWeight),
    ANIMATOR_CALL(SetLayerWeight),
    ANIMATOR_CALL(GetCurrentAnimatorStateInfo),
    ANIMATOR_CALL(GetNextAnimatorStateInfo),
    ANIMATOR_CALL(GetAnimatorTransitionInfo),
    ANIMATOR_CALL(GetCurrentAnimatorClipInfo),
    ANIMATOR_CALL(GetNextAnimatorClipInfo),
    ANIMATOR_CALL(IsInTransition),
    ANIMATOR_CALL(get_parameters),
    ANIMATOR_CALL(get_parameterCount),
    HUMANOID_CALL(get_feetPivotActive),
    HUMANOID_CALL(set_feetPivotActive),
    HUMANOID_CALL(get_pivotWeight),
    HUMANOID_CALL(INTERNAL_get_pivotPosition),
    HUMANOID_CALL(INTERNAL_CALL_MatchTarget),
    HUMANOID_CALL(InterruptMatchTarget),
    HUMANOID_CALL(get_isMatchingTarget),
    ANIMATOR_CALL(get_speed),
    ANIMATOR_CALL(set_speed),
    ANIMATOR_CALL(CrossFadeInFixedTime),
    ANIMATOR_CALL(CrossFade),
    ANIMATOR_CALL(PlayInFixedTime),
    ANIMATOR_CALL(Play),
    HUMANOID_CALL(SetTarget),
    HUMANOID_CALL(INTERNAL_get_targetPosition),
    HUMANOID_CALL(INTERNAL_get_targetRotation),
    ANIMATOR_CALL(IsControlled),
    HUMANOID_CALL(IsBoneTransform),
    ANIMATOR_CALL(get_avatarRoot),
    HUMANOID_CALL(GetBoneTransform),
    ANIMATOR_CALL(get_cullingMode),
    ANIMATOR_CALL(set_cullingMode),
    ANIMATOR_CALL(StartPlayback),
    ANIMATOR_CALL(StopPlayback),
    ANIMATOR_CALL(get_playbackTime),
    ANIMATOR_CALL(set_playbackTime),
    ANIMATOR_CALL(StartRecording),
    ANIMATOR_CALL(StopRecording),
    ANIMATOR_CALL(get_recorderStartTime),
    ANIMATOR_CALL(set_recorderStartTime),
    ANIMATOR_CALL(get_recorderStopTime),
    ANIMATOR_CALL(set_recorderStopTime),
    ANIMATOR_CALL(get_recorderMode),
    ANIMATOR_CALL(get_runtimeAnimatorController),
    ANIMATOR_CALL(set_runtimeAnimatorController),
    ANIMATOR_CALL(HasState),
    ANIMATOR_CALL(get_avatar),
    ANIMATOR_CALL(set_avatar),
    HUMANOID_CALL(GetStats),
    HUMANOID_CALL(CheckIfInIKPassInternal),
    ANIMATOR_CALL(SetFloatString),
    ANIMATOR_CALL(SetFloatID),
    ANIMATOR_CALL(GetFloatString),
    ANIMATOR_CALL(GetFloatID),
    ANIMATOR_CALL(SetBoolString),
    ANIMATOR_CALL(SetBoolID),
    ANIMATOR_CALL(GetBoolString),
    ANIMATOR_CALL(GetBoolID),
    ANIMATOR_CALL(SetIntegerString),
    ANIMATOR_CALL(SetIntegerID),
    ANIMATOR_CALL(GetIntegerString),
    ANIMATOR_CALL(GetIntegerID),
    ANIMATOR_CALL(SetTriggerString),
    ANIMATOR_CALL(SetTriggerID),
    ANIMATOR_CALL(ResetTriggerString),
    ANIMATOR_CALL(ResetTriggerID),
    ANIMATOR_CALL(IsParameterControlledByCurveString),
    ANIMATOR_CALL(IsParameterControlledByCurveID),
    ANIMATOR_CALL(SetFloatStringDamp),
    ANIMATOR_CALL(SetFloatIDDamp),
    HUMANOID_CALL(get_layersAffectMassCenter),
    HUMANOID_CALL(set_layersAffectMassCenter),
    ANIMATOR_CALL(get_leftFeetBottomHeight),
    ANIMATOR_CALL(get_rightFeetBottomHeight),
    ANIMATOR_CALL(Update),
    ANIMATOR_CALL(Rebind),
    ANIMATOR_CALL(ApplyBuiltinRootMotion),
    ANIMATOR_CALL(ResolveHash),
    ANIMATOR_CALL(get_logWarnings),
    ANIMATOR_CALL(set_logWarnings),
    ANIMATOR_CALL(get_fireEvents),
    ANIMATOR_CALL(set_fireEvents),
    {"TolvaEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", SCRIPTING_ICALL(AnimatorClipInfo_ClipInstanceToScriptingObject)},
    {"TolvaEngine.Animator::StringToHash", SCRIPTING_ICALL(Animator_StringToHash)},
    {nullptr, nullptr},
};

namespace
{
// The calls join the runtime's declared calls at start-up too, so that a runtime started before
// the modules load (or without them) has them.
struct AnimatorInternalCallsDeclaration
{
    AnimatorInternalCallsDeclaration()
    {
        for (const AnimatorInternalCall* call = kAnimatorInternalCalls; call->name != nullptr; ++call)
            ScriptingInternalCallRegistrar declared(call->name, call->function);
    }
};

const AnimatorInternalCallsDeclaration gAnimatorInternalCallsDeclaration;
}

void RegisterAnimatorInternalCalls()
{
    for (const AnimatorInternalCall* call = kAnimatorInternalCalls; call->name != nullptr; ++call)
        scripting_add_internal_call(call->name, call->function);
}
