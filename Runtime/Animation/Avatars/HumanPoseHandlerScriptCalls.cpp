// The internal calls of the managed HumanPoseHandler, whose first field holds the engine handler
// (null before construction and after Dispose). A handler is made only for a humanoid avatar and
// a root transform, and poses cross as arrays of at least 92 muscle values. Main thread only.

#include "Runtime/Animation/Avatars/AvatarScriptCalls.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/HumanPoseHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
using Scripting::NativeOf;
typedef uint8_t ManagedBool;

HumanPoseHandler* HandlerOf(ScriptingObjectPtr self)
{
    // A null object and an empty field both give null, so callers need a single test. The cast
    // relies on the constructor call storing nothing but a HumanPoseHandler in that field.
    return self != nullptr ? static_cast<HumanPoseHandler*>(Scripting::GetNativeRecordPointer(self)) : nullptr;
}

// The array's first element when it holds every muscle; else raises an ArgumentException.
float* MusclesOf(ScriptingArrayPtr muscles)
{
    // 91 values are refused, while a longer array is accepted and only its first 92 are used. The
    // pointer returned leads into the managed array itself, so GetHumanPose fills it without a
    // copy.
    if (scripting_array_length_safe(muscles) < size_t(HumanPoseHandler::kMuscleCount))
    {
        Scripting::RaiseArgumentException("muscles must hold %d values", int(HumanPoseHandler::kMuscleCount));
        return nullptr;
    }
    return static_cast<float*>(scripting_array_element_ptr(muscles, 0, sizeof(float)));
}

void DestroyHandler(ScriptingObjectPtr self)
{
    HumanPoseHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return;
    // The field is cleared before the delete, so the managed object never holds a freed handler,
    // and a second Dispose finds null and returns.
    Scripting::SetNativeRecordPointer(self, nullptr);
    TOLVA_DELETE(handler, kMemAnimation);
}

void HumanPoseHandler_Internal_HumanPoseHandler(ScriptingObjectPtr self, ScriptingObjectPtr avatarObject, ScriptingObjectPtr rootObject)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_HumanPoseHandler");
    Avatar* avatar = NativeOf<Avatar>(avatarObject);
    Transform* root = NativeOf<Transform>(rootObject);
    if (avatar == nullptr || root == nullptr)
    {
        // When both are null, the avatar is the one reported.
        Scripting::RaiseArgumentException(avatar == nullptr ? "avatar is null" : "root is null");
        return;
    }
    // Tested here so that the caller gets an exception; Create has stricter conditions of its own
    // but only logs an error and returns null.
    if (!avatar->IsHuman())
    {
        Scripting::RaiseArgumentException("avatar is not a humanoid avatar");
        return;
    }
    // Calling the constructor again on the same object would otherwise lose the old handler. It is
    // destroyed only after the arguments have passed, so a refused call keeps it.
    DestroyHandler(self);
    // Create may return null, which leaves the object as it is after Dispose: pose calls then
    // return 0.
    Scripting::SetNativeRecordPointer(self, HumanPoseHandler::Create(*avatar, *root));
}

void HumanPoseHandler_Dispose(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Dispose");
    DestroyHandler(self);
}

ManagedBool HumanPoseHandler_INTERNAL_CALL_Internal_GetHumanPose(ScriptingObjectPtr self, Vector3f* bodyPosition, Quaternionf* bodyRotation,
                                                                 ScriptingArrayPtr muscles)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_GetHumanPose", 0);
    HumanPoseHandler* handler = HandlerOf(self);
    // A disposed object gives 0 without an exception, and the array is not looked at.
    if (handler == nullptr)
        return 0;
    float* values = MusclesOf(muscles);
    // A short array has already raised its exception, and the null pointer stops the handler from
    // being called. A handler that is no longer current also gives 0, with the outputs unwritten.
    return values != nullptr && handler->GetHumanPose(*bodyPosition, *bodyRotation, values) ? 1 : 0;
}

ManagedBool HumanPoseHandler_INTERNAL_CALL_Internal_SetHumanPose(ScriptingObjectPtr self, const Vector3f* bodyPosition,
                                                                 const Quaternionf* bodyRotation, ScriptingArrayPtr muscles)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_SetHumanPose", 0);
    HumanPoseHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return 0;
    const float* values = MusclesOf(muscles);
    // 1 means that the transforms were posed; 0 covers a short array as well as an avatar or root
    // that has changed or gone.
    return values != nullptr && handler->SetHumanPose(*bodyPosition, *bodyRotation, values) ? 1 : 0;
}
} // namespace

// Builds the managed name and the function name from one word, so the two cannot drift apart:
// Dispose gives "TolvaEngine.HumanPoseHandler::Dispose" and HumanPoseHandler_Dispose.
#define POSE_CALL(name) {"TolvaEngine.HumanPoseHandler::" #name, SCRIPTING_ICALL(HumanPoseHandler_##name)}

const AnimatorInternalCall kHumanPoseHandlerInternalCalls[] = {
    POSE_CALL(Internal_HumanPoseHandler),
    POSE_CALL(Dispose),
    POSE_CALL(INTERNAL_CALL_Internal_GetHumanPose),
    POSE_CALL(INTERNAL_CALL_Internal_SetHumanPose),
    {nullptr, nullptr},
};

namespace
{
const AvatarInternalCallsDeclaration gHumanPoseHandlerDeclared(kHumanPoseHandlerInternalCalls);
}
