// The internal calls of the managed Animation component and AnimationState, and the clip's
// sampling on a game object. A managed AnimationState is a plain object whose native pointer
// names the state; the state keeps the one wrapper made for it and clears its pointer when the
// state goes, after which every call on the wrapper raises "GetRef". Main thread only.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/ClipSampling.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <string>

namespace
{
using Scripting::NativeOf;

std::string Utf8(const ICallString& text)
{
    const TolvaStr converted = text.AsUTF8();
    return std::string(converted.c_str(), converted.size());
}

ScriptingObjectPtr StateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    if (state->GetWrapperHandle() != 0)
        if (ScriptingObjectPtr wrapper = scripting_gchandle_get_target(state->GetWrapperHandle()))
            return wrapper;
    ScriptingObjectPtr wrapper = scripting_object_new(GetCoreScriptingClasses().animationState);
    Scripting::SetNativeRecordPointer(wrapper, state);
    state->SetWrapperHandle(scripting_gchandle_new(wrapper));
    return wrapper;
}

// The engine object of an argument; null (and the object null-reference exception) for a null or
// destroyed one.
template<class T>
T* ArgumentOrRaise(ScriptingObjectPtr argument)
{
    T* native = NativeOf<T>(argument);
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(argument);
    return native;
}

AnimationState* StateOf(ScriptingObjectPtr self)
{
    return static_cast<AnimationState*>(Scripting::GetNativeRecordOrRaise(self));
}

#define STATE_BINDING(name, ...)                        \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);     \
    AnimationState* state = StateOf(self);              \
    if (state == nullptr)                               \
        return __VA_ARGS__

#define STATE_PROPERTY(Type, property, Getter, Setter)                      \
    Type AnimationState_get_##property(ScriptingObjectPtr self)             \
    {                                                                       \
        STATE_BINDING("get_" #property, Type());                            \
        return state->Getter();                                             \
    }                                                                       \
    void AnimationState_set_##property(ScriptingObjectPtr self, Type value) \
    {                                                                       \
        STATE_BINDING("set_" #property);                                    \
        state->Setter(value);                                               \
    }

STATE_PROPERTY(float, weight, GetWeight, SetWeight)
STATE_PROPERTY(int, wrapMode, GetWrapMode, SetWrapMode)
STATE_PROPERTY(float, time, GetTime, SetTime)
STATE_PROPERTY(float, normalizedTime, GetNormalizedTime, SetNormalizedTime)
STATE_PROPERTY(float, speed, GetSpeed, SetSpeed)
STATE_PROPERTY(float, normalizedSpeed, GetNormalizedSpeed, SetNormalizedSpeed)
STATE_PROPERTY(int, layer, GetLayer, SetLayer)
STATE_PROPERTY(int, blendMode, GetBlendMode, SetBlendMode)

uint8_t AnimationState_get_enabled(ScriptingObjectPtr self)
{
    STATE_BINDING("get_enabled", 0);
    return state->GetEnabled() ? 1 : 0;
}

void AnimationState_set_enabled(ScriptingObjectPtr self, uint8_t enabled)
{
    STATE_BINDING("set_enabled");
    state->SetEnabled(enabled != 0);
}

float AnimationState_get_length(ScriptingObjectPtr self)
{
    STATE_BINDING("get_length", 0.0f);
    return state->GetLength();
}

ScriptingObjectPtr AnimationState_get_clip(ScriptingObjectPtr self)
{
    STATE_BINDING("get_clip", nullptr);
    return Scripting::ScriptingWrapperFor(state->GetClip());
}

ScriptingStringPtr AnimationState_get_name(ScriptingObjectPtr self)
{
    STATE_BINDING("get_name", nullptr);
    return scripting_string_new(state->GetName().c_str());
}

void AnimationState_set_name(ScriptingObjectPtr self, ICallString name)
{
    STATE_BINDING("set_name");
    state->SetName(Utf8(name));
}

void AnimationState_AddMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr mix, uint8_t recursive)
{
    STATE_BINDING("AddMixingTransform");
    Transform* transform = ArgumentOrRaise<Transform>(mix);
    if (transform == nullptr)
        return;
    state->AddMixingTransform(*transform, recursive != 0);
}

void AnimationState_RemoveMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr mix)
{
    STATE_BINDING("RemoveMixingTransform");
    Transform* transform = ArgumentOrRaise<Transform>(mix);
    if (transform == nullptr)
        return;
    state->RemoveMixingTransform(*transform);
}

SELF_GETTER(Animation, get_clip, GetClip)
SELF_SETTER(Animation, set_clip, SetClip)
SELF_GETTER(Animation, get_playAutomatically, GetPlayAutomatically)
SELF_SETTER(Animation, set_playAutomatically, SetPlayAutomatically)
SELF_GETTER(Animation, get_wrapMode, GetWrapMode)
SELF_SETTER(Animation, set_wrapMode, SetWrapMode)
SELF_GETTER(Animation, get_animatePhysics, GetAnimatePhysics)
SELF_SETTER(Animation, set_animatePhysics, SetAnimatePhysics)
SELF_GETTER(Animation, get_cullingType, GetCullingType)
SELF_SETTER(Animation, set_cullingType, SetCullingType)
SELF_GETTER(Animation, GetClipCount, GetClipCount)
SELF_CALL(Animation, INTERNAL_CALL_Stop, Stop)
SELF_CALL(Animation, INTERNAL_CALL_Rewind, Rewind)
SELF_CALL(Animation, INTERNAL_CALL_Sample, Sample)

void Animation_Internal_StopByName(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(Animation, animation, "Internal_StopByName");
    animation->Stop(Utf8(name));
}

void Animation_Internal_RewindByName(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(Animation, animation, "Internal_RewindByName");
    animation->Rewind(Utf8(name));
}

uint8_t Animation_get_isPlaying(ScriptingObjectPtr self)
{
    SELF_BINDING(Animation, animation, "get_isPlaying", 0);
    return animation->IsPlaying() ? 1 : 0;
}

uint8_t Animation_IsPlaying(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(Animation, animation, "IsPlaying", 0);
    return animation->IsPlaying(Utf8(name)) ? 1 : 0;
}

uint8_t Animation_Play(ScriptingObjectPtr self, ICallString name, int mode)
{
    SELF_BINDING(Animation, animation, "Play", 0);
    return animation->Play(Utf8(name), mode) ? 1 : 0;
}

void Animation_CrossFade(ScriptingObjectPtr self, ICallString name, float fadeLength, int mode)
{
    SELF_BINDING(Animation, animation, "CrossFade");
    animation->CrossFade(Utf8(name), fadeLength, mode);
}

void Animation_Blend(ScriptingObjectPtr self, ICallString name, float targetWeight, float fadeLength)
{
    SELF_BINDING(Animation, animation, "Blend");
    animation->Blend(Utf8(name), targetWeight, fadeLength);
}

ScriptingObjectPtr Animation_CrossFadeQueued(ScriptingObjectPtr self, ICallString name, float fadeLength, int queue, int mode)
{
    SELF_BINDING(Animation, animation, "CrossFadeQueued", nullptr);
    return StateWrapper(animation->CrossFadeQueued(Utf8(name), fadeLength, queue, mode));
}

ScriptingObjectPtr Animation_PlayQueued(ScriptingObjectPtr self, ICallString name, int queue, int mode)
{
    SELF_BINDING(Animation, animation, "PlayQueued", nullptr);
    return StateWrapper(animation->PlayQueued(Utf8(name), queue, mode));
}

void Animation_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ICallString newName, int firstFrame, int lastFrame, uint8_t addLoopFrame)
{
    SELF_BINDING(Animation, animation, "AddClip");
    AnimationClip* native = ArgumentOrRaise<AnimationClip>(clip);
    if (native == nullptr)
        return;
    animation->AddClip(native, Utf8(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_RemoveClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    SELF_BINDING(Animation, animation, "RemoveClip");
    AnimationClip* native = ArgumentOrRaise<AnimationClip>(clip);
    if (native == nullptr)
        return;
    animation->RemoveClip(native);
}

void Animation_RemoveClip2(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(Animation, animation, "RemoveClip2");
    animation->RemoveClip(Utf8(name));
}

uint8_t Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int mode)
{
    SELF_BINDING(Animation, animation, "PlayDefaultAnimation", 0);
    return animation->PlayDefaultAnimation(mode) ? 1 : 0;
}

void Animation_INTERNAL_CALL_SyncLayer(ScriptingObjectPtr self, int layer)
{
    SELF_BINDING(Animation, animation, "INTERNAL_CALL_SyncLayer");
    animation->SyncLayer(layer);
}

ScriptingObjectPtr Animation_GetState(ScriptingObjectPtr self, ICallString name)
{
    SELF_BINDING(Animation, animation, "GetState", nullptr);
    return StateWrapper(animation->GetState(Utf8(name)));
}

ScriptingObjectPtr Animation_GetStateAtIndex(ScriptingObjectPtr self, int index)
{
    SELF_BINDING(Animation, animation, "GetStateAtIndex", nullptr);
    AnimationState* state = animation->GetStateAtIndex(index);
    if (state == nullptr)
    {
        Scripting::RaiseTolvaException("Animation State out of bounds!");
        return nullptr;
    }
    return StateWrapper(state);
}

int Animation_GetStateCount(ScriptingObjectPtr self)
{
    SELF_BINDING(Animation, animation, "GetStateCount", 0);
    return animation->GetStateCount();
}

uint8_t Animation_get_animateOnlyIfVisible(ScriptingObjectPtr self)
{
    SELF_BINDING(Animation, animation, "get_animateOnlyIfVisible", 0);
    return animation->GetCullingType() == Animation::kCullBasedOnRenderers ? 1 : 0;
}

void Animation_set_animateOnlyIfVisible(ScriptingObjectPtr self, uint8_t onlyIfVisible)
{
    SELF_BINDING(Animation, animation, "set_animateOnlyIfVisible");
    animation->SetCullingType(onlyIfVisible != 0 ? Animation::kCullBasedOnRenderers : Animation::kCullAlwaysAnimate);
}

void Animation_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* bounds)
{
    SELF_BINDING(Animation, animation, "INTERNAL_get_localBounds");
    *bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void Animation_INTERNAL_set_localBounds(ScriptingObjectPtr self, const AABB*)
{
    SELF_BINDING(Animation, animation, "INTERNAL_set_localBounds");
}

void AnimationClip_SampleAnimation(ScriptingObjectPtr self, ScriptingObjectPtr gameObject, float time)
{
    SELF_BINDING(AnimationClip, clip, "SampleAnimation");
    Tolva::GameObject* target = ArgumentOrRaise<Tolva::GameObject>(gameObject);
    if (target == nullptr)
        return;
    SampleAnimation(*target, *clip, time, clip->GetWrapMode());
}

const ScriptingInternalCallRegistrar kAnimationCalls[] = {
    {"TolvaEngine.AnimationClip::SampleAnimation", SCRIPTING_ICALL(AnimationClip_SampleAnimation)},
    {"TolvaEngine.Animation::get_clip", SCRIPTING_ICALL(Animation_get_clip)},
    {"TolvaEngine.Animation::set_clip", SCRIPTING_ICALL(Animation_set_clip)},
    {"TolvaEngine.Animation::get_playAutomatically", SCRIPTING_ICALL(Animation_get_playAutomatically)},
    {"TolvaEngine.Animation::set_playAutomatically", SCRIPTING_ICALL(Animation_set_playAutomatically)},
    {"TolvaEngine.Animation::get_wrapMode", SCRIPTING_ICALL(Animation_get_wrapMode)},
    {"TolvaEngine.Animation::set_wrapMode", SCRIPTING_ICALL(Animation_set_wrapMode)},
    {"TolvaEngine.Animation::INTERNAL_CALL_Stop", SCRIPTING_ICALL(Animation_INTERNAL_CALL_Stop)},
    {"TolvaEngine.Animation::Internal_StopByName", SCRIPTING_ICALL(Animation_Internal_StopByName)},
    {"TolvaEngine.Animation::INTERNAL_CALL_Rewind", SCRIPTING_ICALL(Animation_INTERNAL_CALL_Rewind)},
    {"TolvaEngine.Animation::Internal_RewindByName", SCRIPTING_ICALL(Animation_Internal_RewindByName)},
    {"TolvaEngine.Animation::INTERNAL_CALL_Sample", SCRIPTING_ICALL(Animation_INTERNAL_CALL_Sample)},
    {"TolvaEngine.Animation::get_isPlaying", SCRIPTING_ICALL(Animation_get_isPlaying)},
    {"TolvaEngine.Animation::IsPlaying", SCRIPTING_ICALL(Animation_IsPlaying)},
    {"TolvaEngine.Animation::Play", SCRIPTING_ICALL(Animation_Play)},
    {"TolvaEngine.Animation::CrossFade", SCRIPTING_ICALL(Animation_CrossFade)},
    {"TolvaEngine.Animation::Blend", SCRIPTING_ICALL(Animation_Blend)},
    {"TolvaEngine.Animation::CrossFadeQueued", SCRIPTING_ICALL(Animation_CrossFadeQueued)},
    {"TolvaEngine.Animation::PlayQueued", SCRIPTING_ICALL(Animation_PlayQueued)},
    {"TolvaEngine.Animation::AddClip", SCRIPTING_ICALL(Animation_AddClip)},
    {"TolvaEngine.Animation::RemoveClip", SCRIPTING_ICALL(Animation_RemoveClip)},
    {"TolvaEngine.Animation::RemoveClip2", SCRIPTING_ICALL(Animation_RemoveClip2)},
    {"TolvaEngine.Animation::GetClipCount", SCRIPTING_ICALL(Animation_GetClipCount)},
    {"TolvaEngine.Animation::PlayDefaultAnimation", SCRIPTING_ICALL(Animation_PlayDefaultAnimation)},
    {"TolvaEngine.Animation::INTERNAL_CALL_SyncLayer", SCRIPTING_ICALL(Animation_INTERNAL_CALL_SyncLayer)},
    {"TolvaEngine.Animation::GetState", SCRIPTING_ICALL(Animation_GetState)},
    {"TolvaEngine.Animation::GetStateAtIndex", SCRIPTING_ICALL(Animation_GetStateAtIndex)},
    {"TolvaEngine.Animation::GetStateCount", SCRIPTING_ICALL(Animation_GetStateCount)},
    {"TolvaEngine.Animation::get_animatePhysics", SCRIPTING_ICALL(Animation_get_animatePhysics)},
    {"TolvaEngine.Animation::set_animatePhysics", SCRIPTING_ICALL(Animation_set_animatePhysics)},
    {"TolvaEngine.Animation::get_animateOnlyIfVisible", SCRIPTING_ICALL(Animation_get_animateOnlyIfVisible)},
    {"TolvaEngine.Animation::set_animateOnlyIfVisible", SCRIPTING_ICALL(Animation_set_animateOnlyIfVisible)},
    {"TolvaEngine.Animation::get_cullingType", SCRIPTING_ICALL(Animation_get_cullingType)},
    {"TolvaEngine.Animation::set_cullingType", SCRIPTING_ICALL(Animation_set_cullingType)},
    {"TolvaEngine.Animation::INTERNAL_get_localBounds", SCRIPTING_ICALL(Animation_INTERNAL_get_localBounds)},
    {"TolvaEngine.Animation::INTERNAL_set_localBounds", SCRIPTING_ICALL(Animation_INTERNAL_set_localBounds)},
    {"TolvaEngine.AnimationState::get_enabled", SCRIPTING_ICALL(AnimationState_get_enabled)},
    {"TolvaEngine.AnimationState::set_enabled", SCRIPTING_ICALL(AnimationState_set_enabled)},
    {"TolvaEngine.AnimationState::get_weight", SCRIPTING_ICALL(AnimationState_get_weight)},
    {"TolvaEngine.AnimationState::set_weight", SCRIPTING_ICALL(AnimationState_set_weight)},
    {"TolvaEngine.AnimationState::get_wrapMode", SCRIPTING_ICALL(AnimationState_get_wrapMode)},
    {"TolvaEngine.AnimationState::set_wrapMode", SCRIPTING_ICALL(AnimationState_set_wrapMode)},
    {"TolvaEngine.AnimationState::get_time", SCRIPTING_ICALL(AnimationState_get_time)},
    {"TolvaEngine.AnimationState::set_time", SCRIPTING_ICALL(AnimationState_set_time)},
    {"TolvaEngine.AnimationState::get_normalizedTime", SCRIPTING_ICALL(AnimationState_get_normalizedTime)},
    {"TolvaEngine.AnimationState::set_normalizedTime", SCRIPTING_ICALL(AnimationState_set_normalizedTime)},
    {"TolvaEngine.AnimationState::get_speed", SCRIPTING_ICALL(AnimationState_get_speed)},
    {"TolvaEngine.AnimationState::set_speed", SCRIPTING_ICALL(AnimationState_set_speed)},
    {"TolvaEngine.AnimationState::get_normalizedSpeed", SCRIPTING_ICALL(AnimationState_get_normalizedSpeed)},
    {"TolvaEngine.AnimationState::set_normalizedSpeed", SCRIPTING_ICALL(AnimationState_set_normalizedSpeed)},
    {"TolvaEngine.AnimationState::get_length", SCRIPTING_ICALL(AnimationState_get_length)},
    {"TolvaEngine.AnimationState::get_layer", SCRIPTING_ICALL(AnimationState_get_layer)},
    {"TolvaEngine.AnimationState::set_layer", SCRIPTING_ICALL(AnimationState_set_layer)},
    {"TolvaEngine.AnimationState::get_clip", SCRIPTING_ICALL(AnimationState_get_clip)},
    {"TolvaEngine.AnimationState::AddMixingTransform", SCRIPTING_ICALL(AnimationState_AddMixingTransform)},
    {"TolvaEngine.AnimationState::RemoveMixingTransform", SCRIPTING_ICALL(AnimationState_RemoveMixingTransform)},
    {"TolvaEngine.AnimationState::get_name", SCRIPTING_ICALL(AnimationState_get_name)},
    {"TolvaEngine.AnimationState::set_name", SCRIPTING_ICALL(AnimationState_set_name)},
    {"TolvaEngine.AnimationState::get_blendMode", SCRIPTING_ICALL(AnimationState_get_blendMode)},
    {"TolvaEngine.AnimationState::set_blendMode", SCRIPTING_ICALL(AnimationState_set_blendMode)},
};
} // namespace
