// The internal calls of the managed Input class: keys by code and by name, mouse buttons,
// position and wheel, the virtual axes and buttons, touches, typed text and the input method.
// The motion sensors are not present on this platform: their calls give fixed neutral values.
// Main thread only; value types leave through out addresses.

#include "PlatformDependent/Win/Input/InputLayer.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include <vector>

namespace
{
typedef uint8_t ManagedBool;

static_assert(sizeof(Touch) == 68, "the managed Touch is seventeen 4-byte fields");

// The frame of every call that reads or writes the input manager: the thread check, then the
// manager; the body runs with it.
#define INPUT_BINDING(name, ...)                                    \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                 \
    InputManager* input = GetInputManager();                        \
    if (input == nullptr)                                           \
        return __VA_ARGS__

// A key code a script may ask about: 0 (no key, never held) or 1 to 569; raises for the rest.
bool InputValidKeyCode(int code)
{
    if (code >= kNoKeyCode && code < kKeyCodeCount)
        return true;
    Scripting::RaiseArgumentException("Invalid KeyCode enum.");
    return false;
}

// The key of a name; raises and answers 0 for a name that no key has.
int InputKeyCodeOfName(ICallString name)
{
    const TolvaStr text = name.ToUTF8();
    const int code = KeyNameToKeyCode(text);
    if (code == kNoKeyCode)
        Scripting::RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return code;
}

// The key code of a mouse button; raises and answers 0 for an index above 6.
int InputMouseButtonKeyCode(unsigned button)
{
    if (button < kMouseButtonCount)
        return kMouseButton0KeyCode + static_cast<int>(button);
    Scripting::RaiseArgumentException("Invalid mouse button index.");
    return kNoKeyCode;
}

ManagedBool Input_GetKeyInt(int code)
{
    INPUT_BINDING("GetKeyInt", false);
    return InputValidKeyCode(code) && input->GetKey(code);
}

ManagedBool Input_GetKeyString(ICallString name)
{
    INPUT_BINDING("GetKeyString", false);
    const int code = InputKeyCodeOfName(name);
    return code != kNoKeyCode && input->GetKey(code);
}

ManagedBool Input_GetKeyUpInt(int code)
{
    INPUT_BINDING("GetKeyUpInt", false);
    return InputValidKeyCode(code) && input->GetKeyUp(code);
}

ManagedBool Input_GetKeyUpString(ICallString name)
{
    INPUT_BINDING("GetKeyUpString", false);
    const int code = InputKeyCodeOfName(name);
    return code != kNoKeyCode && input->GetKeyUp(code);
}

ManagedBool Input_GetKeyDownInt(int code)
{
    INPUT_BINDING("GetKeyDownInt", false);
    return InputValidKeyCode(code) && input->GetKeyDown(code);
}

ManagedBool Input_GetKeyDownString(ICallString name)
{
    INPUT_BINDING("GetKeyDownString", false);
    const int code = InputKeyCodeOfName(name);
    return code != kNoKeyCode && input->GetKeyDown(code);
}

float Input_GetAxis(ICallString name)
{
    INPUT_BINDING("GetAxis", 0.0f);
    return input->GetAxis(name.ToUTF8());
}

float Input_GetAxisRaw(ICallString name)
{
    INPUT_BINDING("GetAxisRaw", 0.0f);
    return input->GetAxisRaw(name.ToUTF8());
}

ManagedBool Input_GetButton(ICallString name)
{
    INPUT_BINDING("GetButton", false);
    return input->GetButton(name.ToUTF8());
}

ManagedBool Input_GetButtonDown(ICallString name)
{
    INPUT_BINDING("GetButtonDown", false);
    return input->GetButtonDown(name.ToUTF8());
}

ManagedBool Input_GetButtonUp(ICallString name)
{
    INPUT_BINDING("GetButtonUp", false);
    return input->GetButtonUp(name.ToUTF8());
}

// Entry i names joystick i + 1 ("" for one that has gone); empty without an input layer.
ScriptingArrayPtr Input_GetJoystickNames()
{
    SCRIPTINGAPI_THREAD_CHECK("GetJoystickNames", nullptr);
    std::vector<TolvaStr> names;
    GetJoystickNames(names);
    return Scripting::StringVectorToScriptingArray(names);
}

ManagedBool Input_GetMouseButton(unsigned button)
{
    INPUT_BINDING("GetMouseButton", false);
    const int code = InputMouseButtonKeyCode(button);
    return code != kNoKeyCode && input->GetKey(code);
}

ManagedBool Input_GetMouseButtonDown(unsigned button)
{
    INPUT_BINDING("GetMouseButtonDown", false);
    const int code = InputMouseButtonKeyCode(button);
    return code != kNoKeyCode && input->GetKeyDown(code);
}

ManagedBool Input_GetMouseButtonUp(unsigned button)
{
    INPUT_BINDING("GetMouseButtonUp", false);
    const int code = InputMouseButtonKeyCode(button);
    return code != kNoKeyCode && input->GetKeyUp(code);
}

void Input_ResetInputAxes()
{
    SCRIPTINGAPI_THREAD_CHECK("ResetInputAxes");
    ResetInput();
}

void Input_INTERNAL_get_mousePosition(Vector3f* value)
{
    INPUT_BINDING("INTERNAL_get_mousePosition");
    const Vector2f& position = input->GetMousePosition();
    *value = Vector3f(position.x, position.y, 0.0f);
}

MANAGER_VALUE_GETTER(Input, INTERNAL_get_mouseScrollDelta, GetInputManager(), GetMouseScrollDelta)

ManagedBool Input_get_mousePresent()
{
    SCRIPTINGAPI_THREAD_CHECK("get_mousePresent", false);
    return IsMousePresent();
}

MANAGER_GETTER(Input, get_simulateMouseWithTouches, GetInputManager(), GetSimulateMouseWithTouches)
MANAGER_SETTER(Input, set_simulateMouseWithTouches, GetInputManager(), SetSimulateMouseWithTouches)
MANAGER_GETTER(Input, get_anyKey, GetInputManager(), GetAnyKey)
MANAGER_GETTER(Input, get_anyKeyDown, GetInputManager(), GetAnyKeyThisFrame)

ScriptingStringPtr InputStringOf(const TolvaStr& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

ScriptingStringPtr Input_get_inputString()
{
    INPUT_BINDING("get_inputString", scripting_string_new(""));
    return InputStringOf(input->GetInputString());
}

void Input_INTERNAL_get_acceleration(Vector3f* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_acceleration");
    *value = Vector3f(0.0f, 0.0f, 0.0f);
}

// No acceleration events arrive on this platform: every index is out of bounds.
void Input_GetAccelerationEvent(int, void*)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAccelerationEvent");
    Scripting::RaiseArgumentException("Index out of bounds.");
}

void Input_GetTouch(int index, Touch* value)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTouch");
    if (index < 0 || index >= GetTouchCount())
    {
        Scripting::RaiseArgumentException("Index out of bounds.");
        return;
    }
    Touch touch;
    if (!GetTouch(index, touch))
    {
        Scripting::RaiseTolvaException("Internal error.");
        return;
    }
    std::memcpy(value, &touch, sizeof(Touch));
}

int Input_get_touchCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_touchCount", 0);
    return GetTouchCount();
}

MANAGER_GETTER(Input, get_eatKeyPressOnTextFieldFocus, GetInputManager(), GetEatKeyPressOnTextFieldFocus)
MANAGER_SETTER(Input, set_eatKeyPressOnTextFieldFocus, GetInputManager(), SetEatKeyPressOnTextFieldFocus)

ManagedBool Input_get_multiTouchEnabled()
{
    SCRIPTINGAPI_THREAD_CHECK("get_multiTouchEnabled", false);
    return IsMultiTouchEnabled();
}

void Input_set_multiTouchEnabled(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_multiTouchEnabled");
    SetMultiTouchEnabled(value != 0);
}

MANAGER_GETTER(Input, get_imeCompositionMode, GetInputManager(), GetIMECompositionMode)
MANAGER_SETTER(Input, set_imeCompositionMode, GetInputManager(), SetIMECompositionMode)

ScriptingStringPtr Input_get_compositionString()
{
    INPUT_BINDING("get_compositionString", scripting_string_new(""));
    return InputStringOf(input->GetCompositionString());
}

MANAGER_GETTER(Input, get_imeIsSelected, GetInputManager(), GetIMEIsSelected)
MANAGER_VALUE_GETTER(Input, INTERNAL_get_compositionCursorPos, GetInputManager(), GetCompositionCursorPos)
MANAGER_VALUE_SETTER(Input, INTERNAL_set_compositionCursorPos, GetInputManager(), SetCompositionCursorPos)

#undef INPUT_BINDING

// The sensors and platform switches that this platform does not have: fixed answers, setters
// that store nothing.
#define INPUT_FIXED_BINDING(type, name, value)          \
    type Input_##name()                                 \
    {                                                   \
        SCRIPTINGAPI_THREAD_CHECK(#name, value);        \
        return value;                                   \
    }
#define INPUT_IGNORED_SETTER(name)                      \
    void Input_##name(ManagedBool)                      \
    {                                                   \
        SCRIPTINGAPI_THREAD_CHECK(#name);               \
    }

INPUT_FIXED_BINDING(int, mainGyroIndex_Internal, 0)
INPUT_FIXED_BINDING(ManagedBool, get_compensateSensors, false)
INPUT_IGNORED_SETTER(set_compensateSensors)
INPUT_FIXED_BINDING(ManagedBool, get_isGyroAvailable, false)
INPUT_FIXED_BINDING(int, get_accelerationEventCount, 0)
INPUT_FIXED_BINDING(ManagedBool, get_touchPressureSupported, false)
INPUT_FIXED_BINDING(ManagedBool, get_stylusTouchSupported, false)
INPUT_FIXED_BINDING(int, get_deviceOrientation, 0)
INPUT_FIXED_BINDING(ManagedBool, get_backButtonLeavesApp, false)
INPUT_IGNORED_SETTER(set_backButtonLeavesApp)

#undef INPUT_FIXED_BINDING
#undef INPUT_IGNORED_SETTER

// No motion or location sensor exists on this platform: neutral readings, setters that store
// nothing. The gyroscope index is not used; the location service and the compass are managed
// objects whose calls receive them first, and keep nothing of their own.
struct LocationRecord
{
    float  latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
    double timestamp;
};
static_assert(sizeof(LocationRecord) == 32, "the managed LocationInfo is five floats and a double");

void Gyroscope_ZeroVector(const char* name, Vector3f* value)
{
    SCRIPTINGAPI_THREAD_CHECK(name);
    *value = Vector3f(0.0f, 0.0f, 0.0f);
}

void Gyroscope_INTERNAL_CALL_rotationRate_Internal(int, Vector3f* value)          { Gyroscope_ZeroVector("INTERNAL_CALL_rotationRate_Internal", value); }
void Gyroscope_INTERNAL_CALL_rotationRateUnbiased_Internal(int, Vector3f* value)  { Gyroscope_ZeroVector("INTERNAL_CALL_rotationRateUnbiased_Internal", value); }
void Gyroscope_INTERNAL_CALL_gravity_Internal(int, Vector3f* value)               { Gyroscope_ZeroVector("INTERNAL_CALL_gravity_Internal", value); }
void Gyroscope_INTERNAL_CALL_userAcceleration_Internal(int, Vector3f* value)      { Gyroscope_ZeroVector("INTERNAL_CALL_userAcceleration_Internal", value); }

void Gyroscope_INTERNAL_CALL_attitude_Internal(int, Quaternionf* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_attitude_Internal");
    *value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

ManagedBool Gyroscope_getEnabled_Internal(int)
{
    SCRIPTINGAPI_THREAD_CHECK("getEnabled_Internal", false);
    return false;
}

void Gyroscope_setEnabled_Internal(int, ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("setEnabled_Internal");
}

float Gyroscope_getUpdateInterval_Internal(int)
{
    SCRIPTINGAPI_THREAD_CHECK("getUpdateInterval_Internal", 0.0f);
    return 0.0f;
}

void Gyroscope_setUpdateInterval_Internal(int, float)
{
    SCRIPTINGAPI_THREAD_CHECK("setUpdateInterval_Internal");
}

ManagedBool LocationService_get_isEnabledByUser(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isEnabledByUser", false);
    return true;
}

int LocationService_get_status(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_status", 0);
    return 0;
}

// The service never runs here, so every read says so on the console.
LocationRecord LocationService_get_lastData(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_lastData", LocationRecord());
    printf_console("Location service updates are not enabled. Check LocationService.status before querying last location.\n");
    return LocationRecord();
}

void LocationService_Start(ScriptingObjectPtr, float, float)
{
    SCRIPTINGAPI_THREAD_CHECK("Start");
}

void LocationService_Stop(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("Stop");
}

float Compass_ZeroReading(const char* name)
{
    SCRIPTINGAPI_THREAD_CHECK(name, 0.0f);
    return 0.0f;
}

float Compass_get_magneticHeading(ScriptingObjectPtr)  { return Compass_ZeroReading("get_magneticHeading"); }
float Compass_get_trueHeading(ScriptingObjectPtr)      { return Compass_ZeroReading("get_trueHeading"); }
float Compass_get_headingAccuracy(ScriptingObjectPtr)  { return Compass_ZeroReading("get_headingAccuracy"); }

void Compass_INTERNAL_get_rawVector(ScriptingObjectPtr, Vector3f* value)
{
    Gyroscope_ZeroVector("INTERNAL_get_rawVector", value);
}

double Compass_get_timestamp(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_timestamp", 0.0);
    return 0.0;
}

ManagedBool Compass_get_enabled(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_enabled", false);
    return false;
}

void Compass_set_enabled(ScriptingObjectPtr, ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enabled");
}

const char* const kInputNames[] = {
    "TolvaEngine.Gyroscope::INTERNAL_CALL_rotationRate_Internal",
    "TolvaEngine.Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal",
    "TolvaEngine.Gyroscope::INTERNAL_CALL_gravity_Internal",
    "TolvaEngine.Gyroscope::INTERNAL_CALL_userAcceleration_Internal",
    "TolvaEngine.Gyroscope::INTERNAL_CALL_attitude_Internal",
    "TolvaEngine.Gyroscope::getEnabled_Internal",
    "TolvaEngine.Gyroscope::setEnabled_Internal",
    "TolvaEngine.Gyroscope::getUpdateInterval_Internal",
    "TolvaEngine.Gyroscope::setUpdateInterval_Internal",
    "TolvaEngine.LocationService::get_isEnabledByUser",
    "TolvaEngine.LocationService::get_status",
    "TolvaEngine.LocationService::get_lastData",
    "TolvaEngine.LocationService::Start",
    "TolvaEngine.LocationService::Stop",
    "TolvaEngine.Compass::get_magneticHeading",
    "TolvaEngine.Compass::get_trueHeading",
    "TolvaEngine.Compass::get_headingAccuracy",
    "TolvaEngine.Compass::INTERNAL_get_rawVector",
    "TolvaEngine.Compass::get_timestamp",
    "TolvaEngine.Compass::get_enabled",
    "TolvaEngine.Compass::set_enabled",
    "TolvaEngine.Input::mainGyroIndex_Internal",
    "TolvaEngine.Input::GetKeyInt",
    "TolvaEngine.Input::GetKeyString",
    "TolvaEngine.Input::GetKeyUpInt",
    "TolvaEngine.Input::GetKeyUpString",
    "TolvaEngine.Input::GetKeyDownInt",
    "TolvaEngine.Input::GetKeyDownString",
    "TolvaEngine.Input::GetAxis",
    "TolvaEngine.Input::GetAxisRaw",
    "TolvaEngine.Input::GetButton",
    "TolvaEngine.Input::get_compensateSensors",
    "TolvaEngine.Input::set_compensateSensors",
    "TolvaEngine.Input::get_isGyroAvailable",
    "TolvaEngine.Input::GetButtonDown",
    "TolvaEngine.Input::GetButtonUp",
    "TolvaEngine.Input::GetJoystickNames",
    "TolvaEngine.Input::GetMouseButton",
    "TolvaEngine.Input::GetMouseButtonDown",
    "TolvaEngine.Input::GetMouseButtonUp",
    "TolvaEngine.Input::ResetInputAxes",
    "TolvaEngine.Input::INTERNAL_get_mousePosition",
    "TolvaEngine.Input::INTERNAL_get_mouseScrollDelta",
    "TolvaEngine.Input::get_mousePresent",
    "TolvaEngine.Input::get_simulateMouseWithTouches",
    "TolvaEngine.Input::set_simulateMouseWithTouches",
    "TolvaEngine.Input::get_anyKey",
    "TolvaEngine.Input::get_anyKeyDown",
    "TolvaEngine.Input::get_inputString",
    "TolvaEngine.Input::INTERNAL_get_acceleration",
    "TolvaEngine.Input::GetAccelerationEvent",
    "TolvaEngine.Input::get_accelerationEventCount",
    "TolvaEngine.Input::GetTouch",
    "TolvaEngine.Input::get_touchCount",
    "TolvaEngine.Input::get_eatKeyPressOnTextFieldFocus",
    "TolvaEngine.Input::set_eatKeyPressOnTextFieldFocus",
    "TolvaEngine.Input::get_touchPressureSupported",
    "TolvaEngine.Input::get_stylusTouchSupported",
    "TolvaEngine.Input::get_multiTouchEnabled",
    "TolvaEngine.Input::set_multiTouchEnabled",
    "TolvaEngine.Input::get_deviceOrientation",
    "TolvaEngine.Input::get_imeCompositionMode",
    "TolvaEngine.Input::set_imeCompositionMode",
    "TolvaEngine.Input::get_compositionString",
    "TolvaEngine.Input::get_imeIsSelected",
    "TolvaEngine.Input::INTERNAL_get_compositionCursorPos",
    "TolvaEngine.Input::INTERNAL_set_compositionCursorPos",
    "TolvaEngine.Input::get_backButtonLeavesApp",
    "TolvaEngine.Input::set_backButtonLeavesApp",
    nullptr,
};

const void* const kInputFunctions[] = {
    SCRIPTING_ICALL(Gyroscope_INTERNAL_CALL_rotationRate_Internal),
    SCRIPTING_ICALL(Gyroscope_INTERNAL_CALL_rotationRateUnbiased_Internal),
    SCRIPTING_ICALL(Gyroscope_INTERNAL_CALL_gravity_Internal),
    SCRIPTING_ICALL(Gyroscope_INTERNAL_CALL_userAcceleration_Internal),
    SCRIPTING_ICALL(Gyroscope_INTERNAL_CALL_attitude_Internal),
    SCRIPTING_ICALL(Gyroscope_getEnabled_Internal),
    SCRIPTING_ICALL(Gyroscope_setEnabled_Internal),
    SCRIPTING_ICALL(Gyroscope_getUpdateInterval_Internal),
    SCRIPTING_ICALL(Gyroscope_setUpdateInterval_Internal),
    SCRIPTING_ICALL(LocationService_get_isEnabledByUser),
    SCRIPTING_ICALL(LocationService_get_status),
    SCRIPTING_ICALL(LocationService_get_lastData),
    SCRIPTING_ICALL(LocationService_Start),
    SCRIPTING_ICALL(LocationService_Stop),
    SCRIPTING_ICALL(Compass_get_magneticHeading),
    SCRIPTING_ICALL(Compass_get_trueHeading),
    SCRIPTING_ICALL(Compass_get_headingAccuracy),
    SCRIPTING_ICALL(Compass_INTERNAL_get_rawVector),
    SCRIPTING_ICALL(Compass_get_timestamp),
    SCRIPTING_ICALL(Compass_get_enabled),
    SCRIPTING_ICALL(Compass_set_enabled),
    SCRIPTING_ICALL(Input_mainGyroIndex_Internal),
    SCRIPTING_ICALL(Input_GetKeyInt),
    SCRIPTING_ICALL(Input_GetKeyString),
    SCRIPTING_ICALL(Input_GetKeyUpInt),
    SCRIPTING_ICALL(Input_GetKeyUpString),
    SCRIPTING_ICALL(Input_GetKeyDownInt),
    SCRIPTING_ICALL(Input_GetKeyDownString),
    SCRIPTING_ICALL(Input_GetAxis),
    SCRIPTING_ICALL(Input_GetAxisRaw),
    SCRIPTING_ICALL(Input_GetButton),
    SCRIPTING_ICALL(Input_get_compensateSensors),
    SCRIPTING_ICALL(Input_set_compensateSensors),
    SCRIPTING_ICALL(Input_get_isGyroAvailable),
    SCRIPTING_ICALL(Input_GetButtonDown),
    SCRIPTING_ICALL(Input_GetButtonUp),
    SCRIPTING_ICALL(Input_GetJoystickNames),
    SCRIPTING_ICALL(Input_GetMouseButton),
    SCRIPTING_ICALL(Input_GetMouseButtonDown),
    SCRIPTING_ICALL(Input_GetMouseButtonUp),
    SCRIPTING_ICALL(Input_ResetInputAxes),
    SCRIPTING_ICALL(Input_INTERNAL_get_mousePosition),
    SCRIPTING_ICALL(Input_INTERNAL_get_mouseScrollDelta),
    SCRIPTING_ICALL(Input_get_mousePresent),
    SCRIPTING_ICALL(Input_get_simulateMouseWithTouches),
    SCRIPTING_ICALL(Input_set_simulateMouseWithTouches),
    SCRIPTING_ICALL(Input_get_anyKey),
    SCRIPTING_ICALL(Input_get_anyKeyDown),
    SCRIPTING_ICALL(Input_get_inputString),
    SCRIPTING_ICALL(Input_INTERNAL_get_acceleration),
    SCRIPTING_ICALL(Input_GetAccelerationEvent),
    SCRIPTING_ICALL(Input_get_accelerationEventCount),
    SCRIPTING_ICALL(Input_GetTouch),
    SCRIPTING_ICALL(Input_get_touchCount),
    SCRIPTING_ICALL(Input_get_eatKeyPressOnTextFieldFocus),
    SCRIPTING_ICALL(Input_set_eatKeyPressOnTextFieldFocus),
    SCRIPTING_ICALL(Input_get_touchPressureSupported),
    SCRIPTING_ICALL(Input_get_stylusTouchSupported),
    SCRIPTING_ICALL(Input_get_multiTouchEnabled),
    SCRIPTING_ICALL(Input_set_multiTouchEnabled),
    SCRIPTING_ICALL(Input_get_deviceOrientation),
    SCRIPTING_ICALL(Input_get_imeCompositionMode),
    SCRIPTING_ICALL(Input_set_imeCompositionMode),
    SCRIPTING_ICALL(Input_get_compositionString),
    SCRIPTING_ICALL(Input_get_imeIsSelected),
    SCRIPTING_ICALL(Input_INTERNAL_get_compositionCursorPos),
    SCRIPTING_ICALL(Input_INTERNAL_set_compositionCursorPos),
    SCRIPTING_ICALL(Input_get_backButtonLeavesApp),
    SCRIPTING_ICALL(Input_set_backButtonLeavesApp),
};

SCRIPTING_BINDINGS_TABLE(kInputBindings, RegisterInputBindings, kInputNames, kInputFunctions);
}
