// The internal calls of the managed AnimatorUtility: optimising and deoptimising a character's
// transform hierarchy. Main thread only.

#include "Runtime/Animation/Avatars/AvatarScriptCalls.h"

#include "Runtime/Animation/Avatars/OptimizeTransformHierarchy.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <vector>

namespace
{
using Scripting::NativeOf;

void AnimatorUtility_OptimizeTransformHierarchy(ScriptingObjectPtr go, ScriptingArrayPtr exposedTransforms)
{
    SCRIPTINGAPI_THREAD_CHECK("OptimizeTransformHierarchy");
    Tolva::GameObject* gameObject = NativeOf<Tolva::GameObject>(go);
    // RaiseIfNull returns true once it has raised the exception, so the call leaves before
    // gameObject is dereferenced.
    if (Scripting::RaiseIfNull(gameObject))
        return;
    // The vector holds its own strings until the function returns, so the pointer handed on below
    // stays valid for the whole optimising call.
    std::vector<TolvaStr> names;
    for (size_t i = 0; i < scripting_array_length_safe(exposedTransforms); ++i)
        names.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(exposedTransforms, i))));
    // With no names the call gets null and 0, because data() of an empty vector need not be null.
    OptimizeTransformHierarchy(*gameObject, names.empty() ? nullptr : names.data(), names.size());
}

void AnimatorUtility_DeoptimizeTransformHierarchy(ScriptingObjectPtr go)
{
    // The thread is checked before the managed reference is turned into an engine object.
    SCRIPTINGAPI_THREAD_CHECK("DeoptimizeTransformHierarchy");
    Tolva::GameObject* gameObject = NativeOf<Tolva::GameObject>(go);
    if (Scripting::RaiseIfNull(gameObject))
        return;
    DeoptimizeTransformHierarchy(*gameObject);
}
} // namespace

// Each name must match the managed class and method exactly, and the null entry must stay last
// because the table carries no count.
const AnimatorInternalCall kAnimatorUtilityInternalCalls[] = {
    {"TolvaEngine.AnimatorUtility::OptimizeTransformHierarchy", SCRIPTING_ICALL(AnimatorUtility_OptimizeTransformHierarchy)},
    {"TolvaEngine.AnimatorUtility::DeoptimizeTransformHierarchy", SCRIPTING_ICALL(AnimatorUtility_DeoptimizeTransformHierarchy)},
    {nullptr, nullptr},
};

namespace
{
// Nothing reads this object: it exists for its constructor, which declares the table at start-up.
const AvatarInternalCallsDeclaration gAnimatorUtilityDeclared(kAnimatorUtilityInternalCalls);
}
