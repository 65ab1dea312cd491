// The internal calls of the managed Camera and Light that attach command buffers to their
// rendering events. Main thread only; an event outside the owner's events raises an argument
// exception.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The owner's events ("camera" or "light" in the exception) when the event is one of them.
template <class Owner>
RenderingEvents* EventsOf(ScriptingObjectPtr self, int event, const char* kind)
{
    // No argument exception is raised here for a null owner; callers take the null result as
    // nothing to do.
    Owner* owner = Scripting::SelfOf<Owner>(self);
    if (owner == nullptr)
        return nullptr;
    RenderingEvents& events = owner->GetRenderingEvents();
    if (events.IsValidEvent(event))
        return &events;
    // The upper bound is the count less one: with 4 events the text ends in "0 to 3". Null follows
    // the raise, so callers need no check of the event themselves.
    Scripting::RaiseArgumentException("Invalid %s event %d: %s events are 0 to %d", kind, event, kind, events.GetEventCount() - 1);
    return nullptr;
}

RenderingCommandBuffer* NativeBuffer(ScriptingObjectPtr buffer)
{
    // A null managed object gives a null native buffer, without an attempt to read a record from
    // it.
    return buffer != nullptr ? static_cast<RenderingCommandBuffer*>(Scripting::GetNativeRecordPointer(buffer)) : nullptr;
}

// A new managed CommandBuffer (no constructor) per entry of the list, each holding one more
// reference of its buffer that its release gives back.
ScriptingArrayPtr ManagedBuffers(const RenderingEvents::BufferList& list)
{
    // Wrappers are new on each call, so two calls give different managed objects for the same
    // native buffer. An empty list gives an array of length 0, not null.
    ScriptingClassPtr klass = GetCoreScriptingClasses().commandBuffer;
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingObjectPtr), list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        ScriptingObjectPtr managed = scripting_object_new(klass);
        // The reference is taken before the wrapper gets the pointer, so the wrapper does not hold
        // a buffer it has no share in.
        list[i]->Retain();
        Scripting::SetNativeRecordPointer(managed, list[i]);
        Scripting::SetScriptingArrayElement(array, i, managed);
    }
    return array;
}

// One set of functions serves both owner types; they are static because their addresses go into
// the tables below. Kind and OwnerName have no general definition, so an owner type without its
// own specialisations does not link.
template <class Owner>
struct EventBindings
{
    static const char* Kind();
    static const char* OwnerName();

    static void AddCommandBuffer(ScriptingObjectPtr self, int event, ScriptingObjectPtr buffer)
    {
        SCRIPTINGAPI_THREAD_CHECK("AddCommandBuffer");
        // A null buffer is passed on together with the owner's name, whereas RemoveCommandBuffer
        // drops it.
        if (RenderingEvents* events = EventsOf<Owner>(self, event, Kind()))
            events->AddCommandBuffer(event, NativeBuffer(buffer), OwnerName());
    }
    static void RemoveCommandBuffer(ScriptingObjectPtr self, int event, ScriptingObjectPtr buffer)
    {
        SCRIPTINGAPI_THREAD_CHECK("RemoveCommandBuffer");
        // The event is checked even when the buffer is null, so a bad event still raises its
        // exception.
        RenderingEvents* events = EventsOf<Owner>(self, event, Kind());
        RenderingCommandBuffer* native = NativeBuffer(buffer);
        if (events != nullptr && native != nullptr)
            events->RemoveCommandBuffer(event, native);
    }
    static void RemoveCommandBuffers(ScriptingObjectPtr self, int event)
    {
        SCRIPTINGAPI_THREAD_CHECK("RemoveCommandBuffers");
        if (RenderingEvents* events = EventsOf<Owner>(self, event, Kind()))
            events->RemoveCommandBuffers(event);
    }
    // Takes no event, so it goes to the owner directly and skips the range check in EventsOf.
    static void RemoveAllCommandBuffers(ScriptingObjectPtr self)
    {
        SCRIPTINGAPI_THREAD_CHECK("RemoveAllCommandBuffers");
        if (Owner* owner = Scripting::SelfOf<Owner>(self))
            owner->GetRenderingEvents().RemoveAllCommandBuffers();
    }
    static ScriptingArrayPtr GetCommandBuffers(ScriptingObjectPtr self, int event)
    {
        // Calls that return something give the check a second argument, equal to their result
        // without an owner: null here, 0 for the count.
        SCRIPTINGAPI_THREAD_CHECK("GetCommandBuffers", nullptr);
        RenderingEvents* events = EventsOf<Owner>(self, event, Kind());
        // Null stands for a failed call; a valid event without buffers gives an empty array.
        return events != nullptr ? ManagedBuffers(events->GetCommandBuffers(event)) : nullptr;
    }
    static int GetCommandBufferCount(ScriptingObjectPtr self)
    {
        SCRIPTINGAPI_THREAD_CHECK("get_commandBufferCount", 0);
        Owner* owner = Scripting::SelfOf<Owner>(self);
        return owner != nullptr ? owner->GetRenderingEvents().GetCommandBufferCount() : 0;
    }
};

// The specialisations stand before the tables, because taking the function addresses there
// instantiates the code that calls them.
template <> const char* EventBindings<Camera>::Kind() { return "camera"; }
template <> const char* EventBindings<Camera>::OwnerName() { return "Camera"; }
template <> const char* EventBindings<Light>::Kind() { return "light"; }
// Lights name the camera's call in the error, as the camera does.
template <> const char* EventBindings<Light>::OwnerName() { return "Camera"; }

typedef EventBindings<Camera> CameraEvents;
typedef EventBindings<Light> LightEvents;

// Names and functions are matched by position, so a new call needs a line at the same place in
// both tables. The null ends the names; the function table has no such end, so 7 entries here face
// 6 there.
const char* const kCameraEventNames[] = {
    "TolvaEngine.Camera::AddCommandBuffer",
    "TolvaEngine.Camera::RemoveCommandBuffer",
    "TolvaEngine.Camera::RemoveCommandBuffers",
    "TolvaEngine.Camera::RemoveAllCommandBuffers",
    "TolvaEngine.Camera::GetCommandBuffers",
    "TolvaEngine.Camera::get_commandBufferCount",
    nullptr,
};
const void* const kCameraEventFunctions[] = {
    SCRIPTING_ICALL(CameraEvents::AddCommandBuffer),
    SCRIPTING_ICALL(CameraEvents::RemoveCommandBuffer),
    SCRIPTING_ICALL(CameraEvents::RemoveCommandBuffers),
    SCRIPTING_ICALL(CameraEvents::RemoveAllCommandBuffers),
    SCRIPTING_ICALL(CameraEvents::GetCommandBuffers),
    SCRIPTING_ICALL(CameraEvents::GetCommandBufferCount),
};
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraCommandBufferBindings, kCameraEventNames, kCameraEventFunctions);

const char* const kLightEventNames[] = {
    "TolvaEngine.Light::AddCommandBuffer",
    "TolvaEngine.Light::RemoveCommandBuffer",
    "TolvaEngine.Light::RemoveCommandBuffers",
    "TolvaEngine.Light::RemoveAllCommandBuffers",
    "TolvaEngine.Light::GetCommandBuffers",
    "TolvaEngine.Light::get_commandBufferCount",
    nullptr,
};
// Same order as kLightEventNames. Swapping two entries would still compile, since the table holds
// untyped pointers, and would bind a name to the wrong function.
const void* const kLightEventFunctions[] = {
    SCRIPTING_ICALL(LightEvents::AddCommandBuffer),
    SCRIPTING_ICALL(LightEvents::RemoveCommandBuffer),
    SCRIPTING_ICALL(LightEvents::RemoveCommandBuffers),
    SCRIPTING_ICALL(LightEvents::RemoveAllCommandBuffers),
    SCRIPTING_ICALL(LightEvents::GetCommandBuffers),
    SCRIPTING_ICALL(LightEvents::GetCommandBufferCount),
};
SCRIPTING_BINDINGS_TABLE(kLightBindings, RegisterLightCommandBufferBindings, kLightEventNames, kLightEventFunctions);
}
