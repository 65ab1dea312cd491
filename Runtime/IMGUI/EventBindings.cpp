#include "Runtime/IMGUI/EventBindings.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "Runtime/IMGUI/GUIEventFilters.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_set>

namespace
{
typedef uint8_t ManagedBool;

// The events made for scripts; finalizers free them on the collector's thread.
std::mutex gScriptEventsMutex;
std::unordered_set<const InputEvent*> gScriptEvents;

InputEvent* NewScriptEvent(const InputEvent& event)
{
    InputEvent* made = new InputEvent(event);
    std::lock_guard<std::mutex> lock(gScriptEventsMutex);
    gScriptEvents.insert(made);
    return made;
}

void FreeScriptEvent(InputEvent* event)
{
    {
        std::lock_guard<std::mutex> lock(gScriptEventsMutex);
        gScriptEvents.erase(event);
    }
    delete event;
}

// Where the scripts' Event class keeps its record, by the vtable of the class it was found for.
struct EventRecordField
{
    const void* vtable = nullptr;
    uint32_t    offset = 0;
};
EventRecordField gEventRecordField;

// The record of the script's event, read at the offset found once for the class: every binding
// below comes with an Event, and OnGUI asks its type again and again. A null wrapper or record
// raises as the native-record look-up does. Main thread only.
InputEvent* EventRecordOrRaise(ScriptingObjectPtr self)
{
    if (self == nullptr || MonoObjectVTable(self) != gEventRecordField.vtable)
    {
        InputEvent* event = static_cast<InputEvent*>(Scripting::GetNativeRecordOrRaise(self));
        ScriptingFieldPtr field = self != nullptr ? scripting_class_get_field_from_name(scripting_object_get_class(self), "m_Ptr") : nullptr;
        if (field != nullptr)
            gEventRecordField = EventRecordField{MonoObjectVTable(self), scripting_field_get_offset(field)};
        return event;
    }
    InputEvent* event;
    std::memcpy(&event, reinterpret_cast<const char*>(self) + gEventRecordField.offset, sizeof(event));
    if (event == nullptr)
        Scripting::RaiseNullException("GetRef");
    return event;
}

#define EVENT_BINDING(name, ...)                                                             \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                          \
    InputEvent* event = EventRecordOrRaise(self);                                            \
    if (event == nullptr)                                                                    \
        return __VA_ARGS__

#define EVENT_FIELD(type, field)                                      \
    type Event_get_##field(ScriptingObjectPtr self)                   \
    {                                                                 \
        EVENT_BINDING("get_" #field, type());                         \
        return type(event->field);                                    \
    }                                                                 \
    void Event_set_##field(ScriptingObjectPtr self, type value)       \
    {                                                                 \
        EVENT_BINDING("set_" #field);                                 \
        event->field = decltype(event->field)(value);                 \
    }

// The state of the event's display; null, so that the event counts for nothing, for a display
// outside 0 to 7.
const GUIState* StateOfEvent(const InputEvent& event)
{
    return GetGUIState(event.displayIndex);
}

void Event_Init(ScriptingObjectPtr self, int displayIndex)
{
    Scripting::SetNativeRecordPointer(self, NewScriptEvent(InputEvent(displayIndex)));
}

// From the finalizer as well: the pointer is cleared with the event. A display's own event, which
// the master event views, is the GUI state's and stays.
void Event_Cleanup(ScriptingObjectPtr self)
{
    InputEvent* event = static_cast<InputEvent*>(Scripting::GetNativeRecordPointer(self));
    if (event == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    if (IsLiveScriptEvent(event))
        FreeScriptEvent(event);
}

// The display's own current event, for the scripts' master event of that display.
void* Event_Internal_GetMasterEvent(int displayIndex)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetMasterEvent", nullptr);
    GUIState* state = GetGUIState(displayIndex);
    return state != nullptr ? &state->GetCurrentEvent() : nullptr;
}

// Whether the pointer is a display's own current event.
bool IsGUIStateEvent(const void* pointer)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        const GUIState* state = GetGUIState(display);
        if (state != nullptr && &state->GetCurrentEvent() == pointer)
            return true;
    }
    return false;
}

void Event_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    const InputEvent* source = static_cast<InputEvent*>(Scripting::GetNativeRecordOrRaise(other));
    if (source == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, NewScriptEvent(*source));
}

int Event_get_rawType(ScriptingObjectPtr self)
{
    EVENT_BINDING("get_rawType", 0);
    return event->type;
}

int Event_get_type(ScriptingObjectPtr self)
{
    EVENT_BINDING("get_type", 0);
    const GUIState* state = StateOfEvent(*event);
    return state != nullptr ? GetEventType(*state, *event) : static_cast<int>(InputEvent::kIgnore);
}

void Event_set_type(ScriptingObjectPtr self, int type)
{
    EVENT_BINDING("set_type");
    event->type = type;
}

int Event_GetTypeForControl(ScriptingObjectPtr self, int controlID)
{
    EVENT_BINDING("GetTypeForControl", 0);
    const GUIState* state = StateOfEvent(*event);
    return state != nullptr ? GetTypeForControl(*state, *event, controlID) : static_cast<int>(InputEvent::kIgnore);
}

void Event_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObjectPtr self, const Vector2f* value)
{
    EVENT_BINDING("INTERNAL_CALL_Internal_SetMousePosition");
    event->mousePosition = *value;
}

void Event_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* value)
{
    EVENT_BINDING("Internal_GetMousePosition");
    *value = event->mousePosition;
}

void Event_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    EVENT_BINDING("INTERNAL_CALL_Internal_SetMouseDelta");
    event->delta = *value;
}

void Event_Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* value)
{
    EVENT_BINDING("Internal_GetMouseDelta");
    *value = event->delta;
}

EVENT_FIELD(int, button)
EVENT_FIELD(int, modifiers)
EVENT_FIELD(float, pressure)
EVENT_FIELD(int, clickCount)
EVENT_FIELD(int, keyCode)
EVENT_FIELD(int, displayIndex)

uint16_t Event_get_character(ScriptingObjectPtr self)
{
    EVENT_BINDING("get_character", 0);
    return event->character;
}

void Event_set_character(ScriptingObjectPtr self, uint16_t character)
{
    EVENT_BINDING("set_character");
    event->character = character;
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectPtr self)
{
    EVENT_BINDING("get_commandName", nullptr);
    const char* name = event->GetCommandName();
    return scripting_string_new(name != nullptr ? name : "");
}

void Event_set_commandName(ScriptingObjectPtr self, ICallString name)
{
    EVENT_BINDING("set_commandName");
    event->SetCommandName(name.IsNull() ? nullptr : name.AsUTF8().c_str());
}

void Event_Use(ScriptingObjectPtr self)
{
    EVENT_BINDING("Use");
    event->type = InputEvent::kUsed;
}

ManagedBool Event_PopEvent(ScriptingObjectPtr self)
{
    EVENT_BINDING("PopEvent", ManagedBool(0));
    return GetInputEventQueue().PopEvent(*event) ? 1 : 0;
}

int Event_GetEventCount()
{
    SCRIPTINGAPI_THREAD_CHECK("GetEventCount", 0);
    return GetInputEventQueue().GetEventCount();
}

// The state keeps a copy of the event, so that the script may free its own at any time.
void Event_Internal_SetNativeEvent(void* pointer)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetNativeEvent");
    const InputEvent* event = static_cast<const InputEvent*>(pointer);
    if (IsGUIStateEvent(pointer))
        return;
    if (!IsLiveScriptEvent(event))
    {
        ErrorString("Event.Internal_SetNativeEvent was given a pointer that is not a live event.");
        return;
    }
    GUIState* state = GetGUIState(event->displayIndex);
    if (state == nullptr)
    {
        ErrorString("An event of a display outside 0 to 7 cannot become the GUI's current event.");
        return;
    }
    state->SetNativeEvent(*event);
}

#define EVENT_FIELD_NAMES(field) "TolvaEngine.Event::get_" #field, "TolvaEngine.Event::set_" #field
#define EVENT_FIELD_CALLS(field) SCRIPTING_ICALL(Event_get_##field), SCRIPTING_ICALL(Event_set_##field)

const char* const kEventNames[] = {
    "TolvaEngine.Event::Init",
    "TolvaEngine.Event::Cleanup",
    "TolvaEngine.Event::InitCopy",
    "TolvaEngine.Event::get_rawType",
    "TolvaEngine.Event::get_type",
    "TolvaEngine.Event::set_type",
    "TolvaEngine.Event::GetTypeForControl",
    "TolvaEngine.Event::INTERNAL_CALL_Internal_SetMousePosition",
    "TolvaEngine.Event::Internal_GetMousePosition",
    "TolvaEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
    "TolvaEngine.Event::Internal_GetMouseDelta",
    EVENT_FIELD_NAMES(button),
    EVENT_FIELD_NAMES(modifiers),
    EVENT_FIELD_NAMES(pressure),
    EVENT_FIELD_NAMES(clickCount),
    EVENT_FIELD_NAMES(keyCode),
    EVENT_FIELD_NAMES(displayIndex),
    EVENT_FIELD_NAMES(character),
    EVENT_FIELD_NAMES(commandName),
    "TolvaEngine.Event::Use",
    "TolvaEngine.Event::PopEvent",
    "TolvaEngine.Event::GetEventCount",
    "TolvaEngine.Event::Internal_SetNativeEvent",
    "TolvaEngine.Event::Internal_GetMasterEvent",
    nullptr,
};

const void* const kEventFunctions[] = {
    SCRIPTING_ICALL(Event_Init),
    SCRIPTING_ICALL(Event_Cleanup),
    SCRIPTING_ICALL(Event_InitCopy),
    SCRIPTING_ICALL(Event_get_rawType),
    SCRIPTING_ICALL(Event_get_type),
    SCRIPTING_ICALL(Event_set_type),
    SCRIPTING_ICALL(Event_GetTypeForControl),
    SCRIPTING_ICALL(Event_INTERNAL_CALL_Internal_SetMousePosition),
    SCRIPTING_ICALL(Event_Internal_GetMousePosition),
    SCRIPTING_ICALL(Event_INTERNAL_CALL_Internal_SetMouseDelta),
    SCRIPTING_ICALL(Event_Internal_GetMouseDelta),
    EVENT_FIELD_CALLS(button),
    EVENT_FIELD_CALLS(modifiers),
    EVENT_FIELD_CALLS(pressure),
    EVENT_FIELD_CALLS(clickCount),
    EVENT_FIELD_CALLS(keyCode),
    EVENT_FIELD_CALLS(displayIndex),
    EVENT_FIELD_CALLS(character),
    EVENT_FIELD_CALLS(commandName),
    SCRIPTING_ICALL(Event_Use),
    SCRIPTING_ICALL(Event_PopEvent),
    SCRIPTING_ICALL(Event_GetEventCount),
    SCRIPTING_ICALL(Event_Internal_SetNativeEvent),
    SCRIPTING_ICALL(Event_Internal_GetMasterEvent),
};
static_assert(std::size(kEventNames) == std::size(kEventFunctions) + 1, "one function for each name");

// The player starts the scripting runtime before it loads the modules: the runtime's start
// registers the set.
const ScriptingInternalCallSetRegistrar gEventInternalCallSet(&RegisterEventBindings);
} // namespace

bool IsLiveScriptEvent(const InputEvent* event)
{
    std::lock_guard<std::mutex> lock(gScriptEventsMutex);
    return event != nullptr && gScriptEvents.count(event) != 0;
}

void RegisterEventBindings()
{
    RegisterNewInternalCalls(kEventNames, kEventFunctions);
}
