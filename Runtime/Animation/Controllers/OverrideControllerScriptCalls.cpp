// The internal calls of the managed AnimatorOverrideController and RuntimeAnimatorController:
// making an override controller from a script, its overridden controller and its clips by name
// or by original clip, and a controller's clips. Main thread only.

#include "Runtime/Animation/Avatars/AvatarScriptCalls.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
using Scripting::NativeOf;
// A managed bool crosses the call boundary as one byte. It is taken as an integer and compared
// with 0, so any non-zero byte means true; a C++ bool holding a value such as 2 would be
// undefined.
typedef uint8_t ManagedBool;

// A managed AnimationClip[] of the clips; clips that cannot be had are null elements.
ScriptingArrayPtr ClipArray(const RuntimeAnimatorController::AnimationClipVector& clips)
{
    // Sized to the whole list rather than to the clips that resolve, so element i always belongs
    // to clips[i]: with three clips of which the second is gone, the result still has three
    // elements.
    ScriptingArrayPtr array = scripting_array_new(ClassIDToScriptingClass(AnimationClip::GetClassIDStatic()), sizeof(ScriptingObjectPtr), clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        Scripting::SetScriptingArrayElement(array, i, Scripting::ScriptingWrapperFor(static_cast<AnimationClip*>(clips[i])));
    return array;
}

// Gives a script object that already exists its native controller; self is the managed side of the
// pair and the native side is made here.
void AnimatorOverrideController_Internal_CreateAnimationSet(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateAnimationSet");
    AnimatorOverrideController* controller = static_cast<AnimatorOverrideController*>(
        Object::Produce(AnimatorOverrideController::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    controller->Reset();
    // Connected before AwakeFromLoad, so the script object is already attached when the awake step
    // runs.
    Scripting::ConnectScriptingWrapperToObject(self, controller);
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Has to yield a function called AnimatorOverrideController_get_runtimeAnimatorController, the
// name the call table below pastes together.
SELF_GETTER(AnimatorOverrideController, get_runtimeAnimatorController, GetController)

void AnimatorOverrideController_set_runtimeAnimatorController(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SELF_BINDING(AnimatorOverrideController, controller, "set_runtimeAnimatorController");
    // A null from NativeOf is not filtered out here; it reaches SetController, which decides what
    // it means.
    controller->SetController(NativeOf<RuntimeAnimatorController>(value));
}

ScriptingObjectPtr AnimatorOverrideController_Internal_GetClipByName(ScriptingObjectPtr self, ICallString name, ManagedBool returnEffective)
{
    SELF_BINDING(AnimatorOverrideController, controller, "Internal_GetClipByName", nullptr);
    // The name goes to the controller as UTF-8, and the clip found comes back as its script
    // object.
    return Scripting::ScriptingWrapperFor(controller->GetClipByName(name.AsUTF8(), returnEffective != 0));
}

void AnimatorOverrideController_Internal_SetClipByName(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr clip)
{
    SELF_BINDING(AnimatorOverrideController, controller, "Internal_SetClipByName");
    // Only the name selects the entry; the clip is passed on even when it resolves to null.
    controller->SetClipByName(name.AsUTF8(), NativeOf<AnimationClip>(clip));
}

ScriptingObjectPtr AnimatorOverrideController_Internal_GetClip(ScriptingObjectPtr self, ScriptingObjectPtr original, ManagedBool returnEffective)
{
    SELF_BINDING(AnimatorOverrideController, controller, "Internal_GetClip", nullptr);
    const AnimationClip* clip = NativeOf<AnimationClip>(original);
    // An original without a native clip gives null at once, and the controller is not asked.
    return clip != nullptr ? Scripting::ScriptingWrapperFor(controller->GetClip(clip, returnEffective != 0)) : nullptr;
}

void AnimatorOverrideController_Internal_SetClip(ScriptingObjectPtr self, ScriptingObjectPtr original, ScriptingObjectPtr overrideClip)
{
    SELF_BINDING(AnimatorOverrideController, controller, "Internal_SetClip");
    // Only the original has to resolve, as it is the key. The override may be null, which in an
    // AnimationClipOverride means that the original plays.
    if (const AnimationClip* clip = NativeOf<AnimationClip>(original))
        controller->SetClip(clip, NativeOf<AnimationClip>(overrideClip));
}

ScriptingArrayPtr AnimatorOverrideController_GetOriginalClips(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimatorOverrideController, controller, "GetOriginalClips", nullptr);
    // Each call builds a new array, so a script that writes to the elements does not change the
    // controller.
    return ClipArray(controller->GetOriginalClips());
}

ScriptingArrayPtr AnimatorOverrideController_GetOverrideClips(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimatorOverrideController, controller, "GetOverrideClips", nullptr);
    return ClipArray(controller->GetOverrideClips());
}

// Bound to the base class and answered by the virtual GetAnimationClips, so one entry serves every
// kind of controller. Null elements keep their place because the index is the blend-tree clip
// index.
ScriptingArrayPtr RuntimeAnimatorController_get_animationClips(ScriptingObjectPtr self)
{
    SELF_BINDING(RuntimeAnimatorController, controller, "get_animationClips", nullptr);
    return ClipArray(controller->GetAnimationClips());
}
} // namespace

// Builds the managed name and the native function's name from one token: GetClip-style entries
// such as Internal_GetClip become "TolvaEngine.AnimatorOverrideController::Internal_GetClip" and
// AnimatorOverrideController_Internal_GetClip. Renaming a function therefore renames the managed
// call it answers.
#define OVERRIDE_CALL(name) {"TolvaEngine.AnimatorOverrideController::" #name, SCRIPTING_ICALL(AnimatorOverrideController_##name)}

// The null pair marks the end of the table and has to stay last; new calls go above it.
const AnimatorInternalCall kAnimatorOverrideControllerInternalCalls[] = {
    OVERRIDE_CALL(Internal_CreateAnimationSet),
    OVERRIDE_CALL(get_runtimeAnimatorController),
    OVERRIDE_CALL(set_runtimeAnimatorController),
    OVERRIDE_CALL(Internal_GetClipByName),
    OVERRIDE_CALL(Internal_SetClipByName),
    OVERRIDE_CALL(Internal_GetClip),
    OVERRIDE_CALL(Internal_SetClip),
    OVERRIDE_CALL(GetOriginalClips),
    OVERRIDE_CALL(GetOverrideClips),
    {nullptr, nullptr},
};

// Written out in full because OVERRIDE_CALL would put the override controller's prefix on both
// names.
const AnimatorInternalCall kRuntimeAnimatorControllerInternalCalls[] = {
    {"TolvaEngine.RuntimeAnimatorController::get_animationClips", SCRIPTING_ICALL(RuntimeAnimatorController_get_animationClips)},
    {nullptr, nullptr},
};

namespace
{
// Namespace-scope objects, so the tables are declared by static initialisation and no function
// here has to be called for it.
const AvatarInternalCallsDeclaration gAnimatorOverrideControllerDeclared(kAnimatorOverrideControllerInternalCalls);
const AvatarInternalCallsDeclaration gRuntimeAnimatorControllerDeclared(kRuntimeAnimatorControllerInternalCalls);
}
