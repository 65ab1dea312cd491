// The internal calls of the managed AnimationClip: its length and time range, frame rate, wrap
// mode, the legacy and humanoid flags, its events, and the making and editing of clips by
// scripts. Main thread only.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationEventFiring.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>
#include <vector>

namespace
{
using Scripting::NativeOf;

// The address of a named field of a managed event; null when the class lacks it.
void* EventField(ScriptingObjectPtr event, const char* name)
{
    // The field is looked up by name in the event's own class at each call, and its offset is
    // counted from the start of the object. The result points into the managed object; both
    // callers use it at once and do not keep it.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(event), name);
    return field != nullptr ? reinterpret_cast<char*>(event) + scripting_field_get_offset(field) : nullptr;
}

// Copies the bytes of value as they are, so T must have the size of the managed field: a larger T
// would overwrite what follows it. A field the class lacks is skipped without an error. References
// are not written this way but through SetScriptingReferenceField.
template<class T>
void SetEventValue(ScriptingObjectPtr event, const char* name, const T& value)
{
    if (void* address = EventField(event, name))
        std::memcpy(address, &value, sizeof(T));
}

// The counterpart of SetEventValue, with the same rule for the size of T. A missing field gives a
// zero value, which is null when T is a managed reference.
template<class T>
T GetEventValue(ScriptingObjectPtr event, const char* name)
{
    T value{};
    if (const void* address = EventField(event, name))
        std::memcpy(&value, address, sizeof(T));
    return value;
}
} // namespace

// Builds a new managed event, with new strings, at each call. Numbers are copied by SetEventValue,
// while the two strings and the object go through the reference setter. The field names must match
// the managed class exactly, since a number whose name is not found would be dropped silently.
ScriptingObjectPtr AnimationEventToManaged(const AnimationEvent& event, int32_t source)
{
    ScriptingObjectPtr managed = scripting_object_new(GetCoreScriptingClasses().animationEvent);
    SetEventValue(managed, "m_Time", event.time);
    Scripting::SetScriptingReferenceField(managed, "m_FunctionName", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(event.functionName.c_str())));
    Scripting::SetScriptingReferenceField(managed, "m_StringParameter", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(event.data.c_str())));
    Scripting::SetScriptingReferenceField(managed, "m_ObjectReferenceParameter", Scripting::ToManaged(event.objectReferenceParameter));
    SetEventValue(managed, "m_FloatParameter", event.floatParameter);
    SetEventValue(managed, "m_IntParameter", event.intParameter);
    SetEventValue(managed, "m_MessageOptions", event.messageOptions);
    // Written in this direction only: AnimationEventFromManaged does not read m_Source, so the
    // source is lost when an event is handed back to a clip.
    SetEventValue(managed, "m_Source", source);
    return managed;
}

namespace
{
// The stored fields of a managed event; the object reference by the engine object behind it.
AnimationEvent AnimationEventFromManaged(ScriptingObjectPtr managed)
{
    AnimationEvent event;
    event.time = GetEventValue<float>(managed, "m_Time");
    event.functionName = scripting_cpp_string_for(GetEventValue<ScriptingStringPtr>(managed, "m_FunctionName"));
    event.data = scripting_cpp_string_for(GetEventValue<ScriptingStringPtr>(managed, "m_StringParameter"));
    // The managed reference is turned into its engine object before it is stored, the reverse of
    // the ToManaged step in AnimationEventToManaged.
    event.objectReferenceParameter = PPtr<Object>(NativeOf<Object>(GetEventValue<ScriptingObjectPtr>(managed, "m_ObjectReferenceParameter")));
    event.floatParameter = GetEventValue<float>(managed, "m_FloatParameter");
    event.intParameter = GetEventValue<int32_t>(managed, "m_IntParameter");
    event.messageOptions = GetEventValue<int32_t>(managed, "m_MessageOptions");
    return event;
}

// The class that ComponentClassIDOf tests against; deriving from it makes a type a component.
const int kComponentClassID = 2;

// A new legacy-editable clip for the wrapper, notified as a loaded one.
void AnimationClip_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateAnimationClip");
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The clip is reset first, then tied to its wrapper, and woken last, so that the awake call
    // runs on a clip that already has its defaults and its managed side.
    clip->Reset();
    Scripting::ConnectScriptingWrapperToObject(self, clip);
    clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The type's engine class when it is a component's, else -1.
int ComponentClassIDOf(ScriptingObjectPtr type)
{
    const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_systemtypeinstance(type));
    // The test for -1 comes first so that the derivation check is not asked about a type without
    // an engine class. An engine class that is no component gives -1 as well, so a caller cannot
    // tell the two apart.
    return classID != -1 && Object::IsDerivedFromClassID(classID, kComponentClassID) ? classID : -1;
}

// Passes the curve on with an empty script reference, whatever the type, so a type that is no
// engine component reaches the clip as class -1 with no script to identify it.
void AnimationClip_SetCurve(ScriptingObjectPtr self, ICallString path, ScriptingObjectPtr type, ICallString attribute, ScriptingObjectPtr curve)
{
    SELF_BINDING(AnimationClip, clip, "SetCurve");
    const AnimationCurve* native = nullptr;
    // Keeps two kinds of null apart. A null managed curve skips the lookup and is passed on as a
    // null native curve; a managed curve without a native record ends the call here, so that it is
    // not taken for the first case.
    if (curve != nullptr && (native = static_cast<const AnimationCurve*>(Scripting::GetNativeRecordOrRaise(curve))) == nullptr)
        return;
    clip->SetCurve(path.AsUTF8(), ComponentClassIDOf(type), PPtr<MonoScript>(), attribute.AsUTF8(), native, true);
}

void AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "INTERNAL_CALL_EnsureQuaternionContinuity");
    clip->EnsureQuaternionContinuity();
}

void AnimationClip_INTERNAL_CALL_ClearCurves(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "INTERNAL_CALL_ClearCurves");
    clip->ClearCurves();
}

// The array and its events are copies: a script that changes one leaves the clip as it is until it
// passes the events back through SetEventsInternal.
ScriptingArrayPtr AnimationClip_GetEventsInternal(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "GetEventsInternal", nullptr);
    std::vector<ScriptingObjectPtr> events;
    for (const AnimationEvent& event : clip->GetEvents())
        events.push_back(AnimationEventToManaged(event, kAnimationEventFromNoSender));
    return Scripting::CreateScriptingArrayFromPointers(events.data(), events.size(), GetCoreScriptingClasses().animationEvent);
}

// Replaces the clip's events only after the whole array has been converted. If the second of three
// events is null, the first has been converted but is discarded, and the clip keeps the events it
// had. An empty array reaches SetEvents with a count of 0.
void AnimationClip_SetEventsInternal(ScriptingObjectPtr self, ScriptingArrayPtr managed)
{
    SELF_BINDING(AnimationClip, clip, "SetEventsInternal");
    std::vector<AnimationEvent> events;
    for (size_t i = 0; i < scripting_array_length_safe(managed); ++i)
    {
        ScriptingObjectPtr event = Scripting::GetScriptingArrayElement(managed, i);
        if (event == nullptr)
        {
            Scripting::RaiseNullExceptionObject(event);
            return;
        }
        events.push_back(AnimationEventFromManaged(event));
    }
    clip->SetEvents(events.data(), events.size());
}

void AnimationClip_AddEventInternal(ScriptingObjectPtr self, ScriptingObjectPtr event)
{
    SELF_BINDING(AnimationClip, clip, "AddEventInternal");
    // Tested before the conversion, which asks the object for its class and so needs a real one.
    if (event == nullptr)
    {
        Scripting::RaiseNullExceptionObject(event);
        return;
    }
    clip->AddEvent(AnimationEventFromManaged(event));
}

// Each line defines the function that the table below names, AnimationClip_ followed by the second
// argument, and ties it to the clip method in the third. Length and human motion get no setter, so
// scripts can only read them through these calls.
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
    // Start and stop time are the two halves of the same GetRange pair, so they belong together as
    // long as the clip does not change between the two calls.
    SELF_BINDING(AnimationClip, clip, "get_startTime", 0.0f);
    return clip->GetRange().first;
}

float AnimationClip_get_stopTime(ScriptingObjectPtr self)
{
    SELF_BINDING(AnimationClip, clip, "get_stopTime", 0.0f);
    return clip->GetRange().second;
}

// Constructing this array registers the calls, so a function added above also needs an entry here.
// The string carries the managed class and method name and must stay in step with the managed
// declaration, even when the native function is renamed.
const ScriptingInternalCallRegistrar kAnimationClipCalls[] = {
    {"TolvaEngine.AnimationClip::Internal_CreateAnimationClip", SCRIPTING_ICALL(AnimationClip_Internal_CreateAnimationClip)},
    {"TolvaEngine.AnimationClip::SetCurve", SCRIPTING_ICALL(AnimationClip_SetCurve)},
    {"TolvaEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity", SCRIPTING_ICALL(AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity)},
    {"TolvaEngine.AnimationClip::INTERNAL_CALL_ClearCurves", SCRIPTING_ICALL(AnimationClip_INTERNAL_CALL_ClearCurves)},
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
    {"TolvaEngine.AnimationClip::GetEventsInternal", SCRIPTING_ICALL(AnimationClip_GetEventsInternal)},
    {"TolvaEngine.AnimationClip::SetEventsInternal", SCRIPTING_ICALL(AnimationClip_SetEventsInternal)},
    {"TolvaEngine.AnimationClip::AddEventInternal", SCRIPTING_ICALL(AnimationClip_AddEventInternal)},
};
}
