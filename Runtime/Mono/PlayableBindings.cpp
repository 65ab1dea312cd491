// The internal calls of the managed playable: a script makes a playable (a native node bound to
// the managed object through a strong handle), connects and weighs its inputs, reads its outputs,
// time and state, and releases it (the director destroys it at the start of its next phase). The
// managed object keeps the native pointer in its first field; a call on a null or released
// playable raises "GetRef". Main thread only, except the release.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// One byte wide, as a bool is in managed code.
typedef uint8_t ManagedBool;

// A null result means that the exception has already been raised. Control still comes back to the
// caller, which has to test for null and return a neutral value without touching the playable.
Playable* PlayableOrRaise(ScriptingObjectPtr self)
{
    return static_cast<Playable*>(Scripting::GetNativeRecordOrRaise(self));
}

// Raises nothing, for the calls where a null or released playable is an accepted argument:
// release, connect and disconnect.
Playable* PlayableOrNull(ScriptingObjectPtr self)
{
    return static_cast<Playable*>(Scripting::GetNativeRecordPointer(self));
}

// Slot contents are passed in unchecked, so a null playable, which is an empty slot, has to come
// back as a null object.
ScriptingObjectPtr ScriptingObjectOf(const Playable* playable)
{
    return static_cast<ScriptingObjectPtr>(Playable::GetScriptObject(playable));
}

// The managed objects of the inputs (outputs) in slot order, null for empty slots.
void CollectSlots(const Playable& playable, bool outputs, dynamic_array<ScriptingObjectPtr>& objects)
{
    const int count = outputs ? playable.GetOutputCount() : playable.GetInputCount();
    // Empty slots are appended too, so an object's position in the result equals its slot number.
    for (int i = 0; i < count; ++i)
        objects.push_back(ScriptingObjectOf(outputs ? playable.GetOutput(i) : playable.GetInput(i)));
}

// Null has three causes here: a null or released playable, which also raises, an index out of
// range, which does not, and an empty slot.
ScriptingObjectPtr SlotObject(ScriptingObjectPtr self, int index, bool outputs)
{
    const Playable* playable = PlayableOrRaise(self);
    if (playable == nullptr)
        return nullptr;
    const int count = outputs ? playable->GetOutputCount() : playable->GetInputCount();
    // The range is checked before the native getter is asked; with two slots, 0 and 1 pass while
    // -1 and 2 give null.
    if (index < 0 || index >= count)
        return nullptr;
    return ScriptingObjectOf(outputs ? playable->GetOutput(index) : playable->GetInput(index));
}

// Builds a new managed array on each call; SlotList fills a list that the caller brings.
ScriptingArrayPtr SlotArray(ScriptingObjectPtr self, bool outputs)
{
    const Playable* playable = PlayableOrRaise(self);
    if (playable == nullptr)
        return nullptr;
    // Short-lived buffer from the temp allocator, needed only until the managed array has been
    // made from it.
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    CollectSlots(*playable, outputs, objects);
    return Scripting::CreateScriptingArrayFromPointers(objects.data(), objects.size(), GetCoreScriptingClasses().playable);
}

void SlotList(ScriptingObjectPtr self, ScriptingObjectPtr list, bool outputs)
{
    // The list is checked before the playable, so when both are null the script is told about the
    // list and not "GetRef".
    if (list == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    const Playable* playable = PlayableOrRaise(self);
    if (playable == nullptr)
        return;
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    CollectSlots(*playable, outputs, objects);
    Scripting::SetScriptingListContents(list, GetCoreScriptingClasses().playable, objects.data(), objects.size());
}

int Playable_GetUniqueIDInternal(ScriptingObjectPtr self)
{
    // The check's second argument is what the call returns when it is made off the main thread;
    // void calls pass none. It matches the value that each getter here returns for a null or
    // released playable.
    SCRIPTINGAPI_THREAD_CHECK("GetUniqueIDInternal", 0);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? static_cast<int>(playable->GetUniqueID()) : 0;
}

// The pointer leaves the managed object first, so a second release finds nothing to release.
void Playable_ReleaseEnginePlayable(ScriptingObjectPtr self)
{
    // A null object is ignored and not raised. This call also has no thread check, so nothing in
    // it may rely on running on the main thread.
    if (self == nullptr)
        return;
    // Has to be read before the next line clears the field, or the node could no longer be found
    // and scheduled.
    Playable* playable = PlayableOrNull(self);
    Scripting::SetNativeRecordPointer(self, nullptr);
    // Null when the object was never instantiated or has been released before; then there is
    // nothing to schedule.
    if (playable != nullptr)
        GetDirectorManager().ScheduleDestroy(*playable);
}

void Playable_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InstantiateEnginePlayable");
    // The strong handle to the managed object keeps it from being collected while the node exists,
    // so a script has to release its playable explicitly and cannot wait for the collector.
    Playable* playable = TOLVA_NEW(Playable, kMemDirector)(self);
    // The field is overwritten without a look at its old value, so this call is meant for an
    // object that holds no playable yet.
    Scripting::SetNativeRecordPointer(self, playable);
}

// Needs no playable: the id comes from the director's generator and is not stored anywhere here.
int Playable_GenerateUniqueId()
{
    SCRIPTINGAPI_THREAD_CHECK("GenerateUniqueId", 0);
    return static_cast<int>(DirectorManager::GenerateUniqueId());
}

// The result is true even when the playable was null or released, as the raised exception reports
// that. Only the thread check gives false. The index goes on to the playable unchecked.
ManagedBool Playable_SetInputWeightInternal(ScriptingObjectPtr self, int index, float weight)
{
    SCRIPTINGAPI_THREAD_CHECK("SetInputWeightInternal", false);
    if (Playable* playable = PlayableOrRaise(self))
        playable->SetInputWeight(index, weight);
    return true;
}

// The 0 returned after a raise looks like a real weight of 0; the exception tells them apart.
float Playable_GetInputWeightInternal(ScriptingObjectPtr self, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetInputWeightInternal", 0.0f);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? playable->GetInputWeight(index) : 0.0f;
}

// Time is a double here and in the native playable, although script callbacks receive it as a
// float.
double Playable_get_time(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_time", 0.0);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? playable->GetTime() : 0.0;
}

void Playable_set_time(ScriptingObjectPtr self, double time)
{
    SCRIPTINGAPI_THREAD_CHECK("set_time");
    // For a playable whose class has the callback, setting the time also calls OnSetTime, so
    // script code can run inside this call.
    if (Playable* playable = PlayableOrRaise(self))
        playable->SetTime(time);
}

// States cross as plain integers, 0 for paused and 1 for playing, so the value returned after a
// raise reads as paused.
int Playable_get_state(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_state", 0);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? playable->GetPlayState() : 0;
}

void Playable_set_state(ScriptingObjectPtr self, int state)
{
    SCRIPTINGAPI_THREAD_CHECK("set_state");
    // The integer is passed on without a range check. As with the time, this can call back into
    // the script, through OnSetPlayState.
    if (Playable* playable = PlayableOrRaise(self))
        playable->SetPlayState(state);
}

// Null playables pass on as no playable.
ManagedBool Playable_ConnectInternal(ScriptingObjectPtr source, ScriptingObjectPtr target, int sourceOutputPort, int targetInputPort)
{
    SCRIPTINGAPI_THREAD_CHECK("ConnectInternal", false);
    // Whether the connection is possible is decided by Connect alone, and its answer is returned
    // to the script. Neither end raises "GetRef" when null or released.
    return Playable::Connect(PlayableOrNull(source), PlayableOrNull(target), sourceOutputPort, targetInputPort);
}

// Like connecting, this does not raise for a null or released playable; the null and the index go
// straight to Disconnect.
void Playable_DisconnectInternal(ScriptingObjectPtr self, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("DisconnectInternal");
    Playable::Disconnect(PlayableOrNull(self), index);
}

ScriptingObjectPtr Playable_GetInput(ScriptingObjectPtr self, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetInput", nullptr);
    // The last argument picks the side: false for inputs, true for outputs, here and in the array
    // and list calls.
    return SlotObject(self, index, false);
}

ScriptingArrayPtr Playable_GetInputs(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetInputs", nullptr);
    return SlotArray(self, false);
}

// Counts slots and not connections, so empty slots are included; it is the upper bound for the
// index of GetInput.
int Playable_get_inputCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_inputCount", 0);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? playable->GetInputCount() : 0;
}

// The bound for GetOutput, in the same way.
int Playable_get_outputCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_outputCount", 0);
    const Playable* playable = PlayableOrRaise(self);
    return playable != nullptr ? playable->GetOutputCount() : 0;
}

// A null or released playable raises and nothing is cleared.
void Playable_ClearInputs(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("ClearInputs");
    if (Playable* playable = PlayableOrRaise(self))
        playable->ClearInputs();
}

ScriptingObjectPtr Playable_GetOutput(ScriptingObjectPtr self, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetOutput", nullptr);
    return SlotObject(self, index, true);
}

ScriptingArrayPtr Playable_GetOutputs(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetOutputs", nullptr);
    return SlotArray(self, true);
}

// Fills the script's own list, so no new array is made on each query as in GetInputs.
void Playable_GetInputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    SCRIPTINGAPI_THREAD_CHECK("GetInputsInternal");
    SlotList(self, list, false);
}

// The output side of the same call, with the same order of checks: first the list, then the
// playable.
void Playable_GetOutputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    SCRIPTINGAPI_THREAD_CHECK("GetOutputsInternal");
    SlotList(self, list, true);
}

// Turns the argument into text and joins it to the class prefix, so get_time becomes
// "TolvaEngine.Experimental.Director.Playable::get_time". The names must match the managed
// declarations to the letter.
#define PLAYABLE_CALL(name) "TolvaEngine.Experimental.Director.Playable::" #name

// Paired by position with kPlayableFunctions: entry 6 is get_time in both. This table ends with a
// null that the other lacks, so it is one entry longer. A new call needs a line at the same place
// in both.
const char* const kPlayableNames[] = {
    PLAYABLE_CALL(GetUniqueIDInternal),
    PLAYABLE_CALL(ReleaseEnginePlayable),
    PLAYABLE_CALL(InstantiateEnginePlayable),
    PLAYABLE_CALL(GenerateUniqueId),
    PLAYABLE_CALL(SetInputWeightInternal),
    PLAYABLE_CALL(GetInputWeightInternal),
    PLAYABLE_CALL(get_time),
    PLAYABLE_CALL(set_time),
    PLAYABLE_CALL(get_state),
    PLAYABLE_CALL(set_state),
    PLAYABLE_CALL(ConnectInternal),
    PLAYABLE_CALL(DisconnectInternal),
    PLAYABLE_CALL(GetInput),
    PLAYABLE_CALL(GetInputs),
    PLAYABLE_CALL(get_inputCount),
    PLAYABLE_CALL(get_outputCount),
    PLAYABLE_CALL(ClearInputs),
    PLAYABLE_CALL(GetOutput),
    PLAYABLE_CALL(GetOutputs),
    PLAYABLE_CALL(GetInputsInternal),
    PLAYABLE_CALL(GetOutputsInternal),
    nullptr,
};

#undef PLAYABLE_CALL

// The entries are untyped pointers, so the compiler cannot notice a wrong order; a swapped pair
// would bind a managed method to a function with other parameters.
const void* const kPlayableFunctions[] = {
    SCRIPTING_ICALL(Playable_GetUniqueIDInternal),
    SCRIPTING_ICALL(Playable_ReleaseEnginePlayable),
    SCRIPTING_ICALL(Playable_InstantiateEnginePlayable),
    SCRIPTING_ICALL(Playable_GenerateUniqueId),
    SCRIPTING_ICALL(Playable_SetInputWeightInternal),
    SCRIPTING_ICALL(Playable_GetInputWeightInternal),
    SCRIPTING_ICALL(Playable_get_time),
    SCRIPTING_ICALL(Playable_set_time),
    SCRIPTING_ICALL(Playable_get_state),
    SCRIPTING_ICALL(Playable_set_state),
    SCRIPTING_ICALL(Playable_ConnectInternal),
    SCRIPTING_ICALL(Playable_DisconnectInternal),
    SCRIPTING_ICALL(Playable_GetInput),
    SCRIPTING_ICALL(Playable_GetInputs),
    SCRIPTING_ICALL(Playable_get_inputCount),
    SCRIPTING_ICALL(Playable_get_outputCount),
    SCRIPTING_ICALL(Playable_ClearInputs),
    SCRIPTING_ICALL(Playable_GetOutput),
    SCRIPTING_ICALL(Playable_GetOutputs),
    SCRIPTING_ICALL(Playable_GetInputsInternal),
    SCRIPTING_ICALL(Playable_GetOutputsInternal),
};

// Brings the two tables together under one registration function; a call missing from them cannot
// be reached from scripts.
SCRIPTING_BINDINGS_TABLE(kPlayableBindings, RegisterPlayableBindings, kPlayableNames, kPlayableFunctions);
}
