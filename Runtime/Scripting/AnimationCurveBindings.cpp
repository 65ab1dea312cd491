// The internal calls of the managed AnimationCurve: a native-record wrapper of a float curve
// whose keys the calls read and edit. None checks the thread: each touches only the caller's
// curve. A key index below 0 raises an IndexOutOfRangeException named after the call before the
// curve is looked at; a wrapper without a curve raises "GetRef"; then an index past the keys
// raises the same IndexOutOfRangeException.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
typedef KeyframeTpl<float> CurveKey;
// Keys pass to and from managed arrays by element address with no conversion, so both sides must
// share a layout: 4 floats of 4 bytes make 16.
static_assert(sizeof(CurveKey) == 16, "a managed Keyframe is four floats");

// Null means the exception has already been raised. Raising does not leave the native function, so
// every caller has to test the result and return a filler value.
AnimationCurveTpl<float>* CurveOf(ScriptingObjectPtr self)
{
    return static_cast<AnimationCurveTpl<float>*>(Scripting::GetNativeRecordOrRaise(self));
}

// The curve when index names one of its keys; null with the exception raised otherwise.
AnimationCurveTpl<float>* CurveWithKey(ScriptingObjectPtr self, int index, const char* call)
{
    if (index < 0)
    {
        Scripting::RaiseOutOfRangeException("%s", call);
        return nullptr;
    }
    // A missing curve has already raised its own exception, so null is passed on without a second
    // one. With three keys, indices 0 to 2 pass and 3 raises.
    AnimationCurveTpl<float>* curve = CurveOf(self);
    if (curve != nullptr && index >= curve->GetKeyCount())
    {
        Scripting::RaiseOutOfRangeException("%s", call);
        return nullptr;
    }
    return curve;
}

// The keys become the array's, invalid ones dropped, sorted by time; null gives no keys.
void AssignKeys(AnimationCurveTpl<float>& curve, ScriptingArrayPtr keys)
{
    const size_t count = scripting_array_length_safe(keys);
    // An empty or null array has no element 0 to address. The pointer is then null and the count
    // 0, which makes an empty range for Assign.
    const CurveKey* first = count != 0 ? static_cast<const CurveKey*>(scripting_array_element_ptr(keys, 0, sizeof(CurveKey))) : nullptr;
    curve.Assign(first, first + count);
    // A script may pass keys in any order, while looking up a time needs them ascending. After
    // this a key's index can differ from its place in the array.
    curve.Sort();
}

// The curve is made even when keys is null, so the other calls find an empty curve instead of
// raising. Its memory label must match the one Cleanup frees with.
void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = TOLVA_NEW(AnimationCurveTpl<float>, kMemScriptingNativeRuntime)();
    Scripting::SetNativeRecordPointer(self, curve);
    if (keys != nullptr)
        AssignKeys(*curve, keys);
}

// The pointer is cleared with the free, so that a second call frees nothing.
void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    // Uses the getter that does not raise, so cleaning up a wrapper without a curve is a quiet
    // no-op.
    auto* curve = static_cast<AnimationCurveTpl<float>*>(Scripting::GetNativeRecordPointer(self));
    if (curve == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    TOLVA_DELETE(curve, kMemScriptingNativeRuntime);
}

// The 0 is only a filler for when the exception was raised; it is not a curve value.
float AnimationCurve_Evaluate(ScriptingObjectPtr self, float time)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

// Takes just a time and a value and leaves the tangents to AddSmoothedKey, whereas the
// AddKey_Internal call adds a complete key as given.
int AnimationCurve_AddKey(ScriptingObjectPtr self, float time, float value)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? AddSmoothedKey(*curve, time, value) : -1;
}

int AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const CurveKey* key)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? curve->AddKey(*key) : -1;
}

// Replaces the whole set of keys; a null array leaves the curve empty.
void AnimationCurve_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    if (AnimationCurveTpl<float>* curve = CurveOf(self))
        AssignKeys(*curve, keys);
}

// Returns a new array of copies, so a script that edits it changes nothing in the curve until it
// calls SetKeys. Null is returned only with the exception raised.
ScriptingArrayPtr AnimationCurve_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    if (curve == nullptr)
        return nullptr;
    const size_t count = size_t(curve->GetKeyCount());
    ScriptingArrayPtr keys = scripting_array_new(GetCoreScriptingClasses().keyframe, sizeof(CurveKey), count);
    // The elements are written directly, since a key is four floats and holds no managed
    // references.
    for (size_t i = 0; i < count; ++i)
        *static_cast<CurveKey*>(scripting_array_element_ptr(keys, i, sizeof(CurveKey))) = curve->GetKey(int(i));
    return keys;
}

int AnimationCurve_get_length(ScriptingObjectPtr self)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}

// The result is set to a zero key first, so the caller's struct has a defined value even when the
// index or the wrapper raises.
void AnimationCurve_INTERNAL_CALL_GetKey_Internal(ScriptingObjectPtr self, int index, CurveKey* key)
{
    *key = CurveKey(0.0f, 0.0f);
    if (AnimationCurveTpl<float>* curve = CurveWithKey(self, index, "GetKey"))
        *key = curve->GetKey(index);
}

// Changing a key's time can move it past its neighbours, so the script should go on with the
// returned index and not the one it passed.
int AnimationCurve_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int index, const CurveKey* key)
{
    AnimationCurveTpl<float>* curve = CurveWithKey(self, index, "MoveKey");
    return curve != nullptr ? MoveKey(*curve, index, *key) : -1;
}

void AnimationCurve_RemoveKey(ScriptingObjectPtr self, int index)
{
    // The range is half-open: index 2 removes from begin + 2 up to but not including begin + 3,
    // which is one key. The earlier check keeps the end of the range within the keys. Later keys
    // move down by one index.
    if (AnimationCurveTpl<float>* curve = CurveWithKey(self, index, "RemoveKey"))
        curve->RemoveKeys(curve->begin() + index, curve->begin() + index + 1);
}

// Only the index is checked here; the weight goes to the helper unchanged.
void AnimationCurve_SmoothTangents(ScriptingObjectPtr self, int index, float weight)
{
    if (AnimationCurveTpl<float>* curve = CurveWithKey(self, index, "SmoothTangents"))
        SmoothTangents(*curve, index, weight);
}

// What scripts call the wrap mode is the curve's infinity setting, handed over as a plain int with
// no conversion here; before the first key it is the pre value, after the last the post value.
int AnimationCurve_get_preWrapMode(ScriptingObjectPtr self)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? curve->GetPreInfinity() : 0;
}

void AnimationCurve_set_preWrapMode(ScriptingObjectPtr self, int mode)
{
    if (AnimationCurveTpl<float>* curve = CurveOf(self))
        curve->SetPreInfinity(mode);
}

int AnimationCurve_get_postWrapMode(ScriptingObjectPtr self)
{
    AnimationCurveTpl<float>* curve = CurveOf(self);
    return curve != nullptr ? curve->GetPostInfinity() : 0;
}

void AnimationCurve_set_postWrapMode(ScriptingObjectPtr self, int mode)
{
    if (AnimationCurveTpl<float>* curve = CurveOf(self))
        curve->SetPostInfinity(mode);
}

// Names and functions are paired by position, 16 of each, with a null ending this list only. A
// call must be added at the same place in both: the functions are stored as untyped pointers, so
// the compiler would not notice a managed method bound to one with different parameters.
const char* const kCurveNames[] = {
    "TolvaEngine.AnimationCurve::Init",
    "TolvaEngine.AnimationCurve::Cleanup",
    "TolvaEngine.AnimationCurve::Evaluate",
    "TolvaEngine.AnimationCurve::AddKey",
    "TolvaEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal",
    "TolvaEngine.AnimationCurve::SetKeys",
    "TolvaEngine.AnimationCurve::GetKeys",
    "TolvaEngine.AnimationCurve::get_length",
    "TolvaEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal",
    "TolvaEngine.AnimationCurve::INTERNAL_CALL_MoveKey",
    "TolvaEngine.AnimationCurve::RemoveKey",
    "TolvaEngine.AnimationCurve::SmoothTangents",
    "TolvaEngine.AnimationCurve::get_preWrapMode",
    "TolvaEngine.AnimationCurve::set_preWrapMode",
    "TolvaEngine.AnimationCurve::get_postWrapMode",
    "TolvaEngine.AnimationCurve::set_postWrapMode",
    nullptr};
const void* const kCurveFunctions[] = {
    SCRIPTING_ICALL(AnimationCurve_Init),
    SCRIPTING_ICALL(AnimationCurve_Cleanup),
    SCRIPTING_ICALL(AnimationCurve_Evaluate),
    SCRIPTING_ICALL(AnimationCurve_AddKey),
    SCRIPTING_ICALL(AnimationCurve_INTERNAL_CALL_AddKey_Internal),
    SCRIPTING_ICALL(AnimationCurve_SetKeys),
    SCRIPTING_ICALL(AnimationCurve_GetKeys),
    SCRIPTING_ICALL(AnimationCurve_get_length),
    SCRIPTING_ICALL(AnimationCurve_INTERNAL_CALL_GetKey_Internal),
    SCRIPTING_ICALL(AnimationCurve_INTERNAL_CALL_MoveKey),
    SCRIPTING_ICALL(AnimationCurve_RemoveKey),
    SCRIPTING_ICALL(AnimationCurve_SmoothTangents),
    SCRIPTING_ICALL(AnimationCurve_get_preWrapMode),
    SCRIPTING_ICALL(AnimationCurve_set_preWrapMode),
    SCRIPTING_ICALL(AnimationCurve_get_postWrapMode),
    SCRIPTING_ICALL(AnimationCurve_set_postWrapMode),
};
SCRIPTING_BINDINGS_TABLE(kMathBindings, RegisterAnimationCurveBindings, kCurveNames, kCurveFunctions);
}
