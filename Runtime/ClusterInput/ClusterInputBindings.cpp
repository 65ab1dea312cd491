/*
 * Connects the managed ClusterInput calls to the input manager. Each call finds its input by name
 * at the time of the call; getters give a neutral value when there is none, and setters go through
 * FindCustom, so they change only inputs that scripts drive. Adding and editing are passed on to
 * the manager, and the connection check also asks the device interface. Two parallel tables pair
 * the managed names with the functions for registration.
 */
#include "Runtime/ClusterInput/ClusterInputBindings.h"

#include "Runtime/ClusterInput/ClusterInputInterface.h"
#include "Runtime/ClusterInput/ClusterInputManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A managed boolean crosses as one byte, in which nonzero means true.
typedef uint8_t ManagedBool;

// The result points into one of the manager's vectors, so it is used within the call and not kept:
// adding an input can move the elements.
ClusterInput* Find(ScriptingStringPtr name)
{
    ClusterInputManager* manager = GetClusterInputManagerPtr();
    return manager != nullptr ? manager->FindInput(scripting_cpp_string_for(name)) : nullptr;
}

// The input when it exists and scripts set its values.
ClusterInput* FindCustom(ScriptingStringPtr name)
{
    ClusterInput* input = Find(name);
    // The frame update overwrites button, axis and tracker inputs from their devices, so a value
    // set by a script would last only in a custom input.
    return input != nullptr && input->m_Type == kCustom ? input : nullptr;
}

float ClusterInput_GetAxis(ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAxis", 0.0f);
    const ClusterInput* input = Find(name);
    // The type is not checked: a button input gives its stored axis value, which is 0 by default.
    // An unknown name also gives 0.
    return input != nullptr ? input->m_AxisValue : 0.0f;
}

ManagedBool ClusterInput_GetButton(ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetButton", false);
    const ClusterInput* input = Find(name);
    return input != nullptr && input->m_ButtonState;
}

// An unknown name still writes the output, as the zero vector.
void ClusterInput_INTERNAL_CALL_GetTrackerPosition(ScriptingStringPtr name, Vector3f* position)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetTrackerPosition");
    const ClusterInput* input = Find(name);
    *position = input != nullptr ? input->m_TrackerPosition : Vector3f(0.0f, 0.0f, 0.0f);
}

// The fallback is the identity (0, 0, 0, 1), because an all-zero quaternion is not a rotation.
void ClusterInput_INTERNAL_CALL_GetTrackerRotation(ScriptingStringPtr name, Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetTrackerRotation");
    const ClusterInput* input = Find(name);
    *rotation = input != nullptr ? input->m_TrackerRotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// Does nothing, and reports nothing, for an unknown name or an input that reads a device.
void ClusterInput_SetAxis(ScriptingStringPtr name, float value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetAxis");
    if (ClusterInput* input = FindCustom(name))
        input->m_AxisValue = value;
}

void ClusterInput_SetButton(ScriptingStringPtr name, ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetButton");
    if (ClusterInput* input = FindCustom(name))
        input->m_ButtonState = value != 0;
}

void ClusterInput_INTERNAL_CALL_SetTrackerPosition(ScriptingStringPtr name, const Vector3f* position)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetTrackerPosition");
    if (ClusterInput* input = FindCustom(name))
        input->m_TrackerPosition = *position;
}

void ClusterInput_INTERNAL_CALL_SetTrackerRotation(ScriptingStringPtr name, const Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetTrackerRotation");
    if (ClusterInput* input = FindCustom(name))
        input->m_TrackerRotation = *rotation;
}

// False without a manager; otherwise the manager decides, and it refuses a name already in use or
// a type outside the enum. The strings are converted only when there is a manager.
ManagedBool ClusterInput_AddInput(ScriptingStringPtr name, ScriptingStringPtr device, ScriptingStringPtr server, int index, int type)
{
    SCRIPTINGAPI_THREAD_CHECK("AddInput", false);
    ClusterInputManager* manager = GetClusterInputManagerPtr();
    return manager != nullptr
        && manager->AddInput(scripting_cpp_string_for(name), scripting_cpp_string_for(device), scripting_cpp_string_for(server), index, type);
}

// The name selects the input and cannot itself be changed; the other four arguments replace the
// stored values.
ManagedBool ClusterInput_EditInput(ScriptingStringPtr name, ScriptingStringPtr device, ScriptingStringPtr server, int index, int type)
{
    SCRIPTINGAPI_THREAD_CHECK("EditInput", false);
    ClusterInputManager* manager = GetClusterInputManagerPtr();
    return manager != nullptr
        && manager->EditInput(scripting_cpp_string_for(name), scripting_cpp_string_for(device), scripting_cpp_string_for(server), index, type);
}

ManagedBool ClusterInput_CheckConnectionToServer(ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("CheckConnectionToServer", false);
    const ClusterInputInterface* devices = GetClusterInputInterface();
    const ClusterInput* input = Find(name);
    // The device key stays empty until a frame has read the input, so one that was just added
    // gives false even when its server is running. A custom input gives false too, as no device is
    // opened for it.
    return devices != nullptr && input != nullptr && devices->IsConnected(input->m_DeviceKey);
}

// Entry i names entry i of the function table below, so the two lists must grow together and in
// the same order. Only this one ends with a null.
const char* const kClusterInputNames[] = {
    "TolvaEngine.ClusterInput::GetAxis",
    "TolvaEngine.ClusterInput::GetButton",
    "TolvaEngine.ClusterInput::INTERNAL_CALL_GetTrackerPosition",
    "TolvaEngine.ClusterInput::INTERNAL_CALL_GetTrackerRotation",
    "TolvaEngine.ClusterInput::SetAxis",
    "TolvaEngine.ClusterInput::SetButton",
    "TolvaEngine.ClusterInput::INTERNAL_CALL_SetTrackerPosition",
    "TolvaEngine.ClusterInput::INTERNAL_CALL_SetTrackerRotation",
    "TolvaEngine.ClusterInput::AddInput",
    "TolvaEngine.ClusterInput::EditInput",
    "TolvaEngine.ClusterInput::CheckConnectionToServer",
    nullptr};

const void* const kClusterInputFunctions[] = {
    SCRIPTING_ICALL(ClusterInput_GetAxis),
    SCRIPTING_ICALL(ClusterInput_GetButton),
    SCRIPTING_ICALL(ClusterInput_INTERNAL_CALL_GetTrackerPosition),
    SCRIPTING_ICALL(ClusterInput_INTERNAL_CALL_GetTrackerRotation),
    SCRIPTING_ICALL(ClusterInput_SetAxis),
    SCRIPTING_ICALL(ClusterInput_SetButton),
    SCRIPTING_ICALL(ClusterInput_INTERNAL_CALL_SetTrackerPosition),
    SCRIPTING_ICALL(ClusterInput_INTERNAL_CALL_SetTrackerRotation),
    SCRIPTING_ICALL(ClusterInput_AddInput),
    SCRIPTING_ICALL(ClusterInput_EditInput),
    SCRIPTING_ICALL(ClusterInput_CheckConnectionToServer),
};

// The runtime's start registers the calls, also when it starts before the modules load.
const ScriptingInternalCallSetRegistrar gClusterInputInternalCallSet(&RegisterClusterInputBindings);
}

// Hands over both tables in one call. The registrar above holds this function's address, and the
// header lets other code call it directly.
void RegisterClusterInputBindings()
{
    RegisterNewInternalCalls(kClusterInputNames, kClusterInputFunctions);
}
