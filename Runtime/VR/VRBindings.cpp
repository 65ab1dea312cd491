/*
 * Lets scripts read and change the VR device. The functions that need the device fetch it anew at
 * each call and forward to it, so a device that has been replaced is picked up without any state
 * kept here. With no device, getters give a neutral value and setters do nothing. Two parallel
 * tables pair the script names with the functions, and RegisterVRBindings hands both to the
 * scripting runtime.
 */
#include "Runtime/VR/VRBindings.h"

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"

namespace
{
// One byte for a script's bool, whatever size C++ gives its own. Setters compare with 0, so any
// other value counts as true.
typedef uint8_t ManagedBool;

ManagedBool VRSettings_get_enabled()
{
    SCRIPTINGAPI_THREAD_CHECK("get_enabled", false);
    VRDevice* device = GetVRDevice();
    return device != nullptr && device->GetEnabled();
}

// The device may refuse: without VR support in the project, turning it on only logs a warning, so
// a script should read the value back.
void VRSettings_set_enabled(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enabled");
    if (VRDevice* device = GetVRDevice())
        device->SetEnabled(value != 0);
}

ManagedBool VRSettings_get_showDeviceView()
{
    SCRIPTINGAPI_THREAD_CHECK("get_showDeviceView", false);
    VRDevice* device = GetVRDevice();
    return device != nullptr && device->GetShowDeviceView();
}

// Hiding the view also makes the device ask for a clear at a coming BeginFrame.
void VRSettings_set_showDeviceView(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_showDeviceView");
    if (VRDevice* device = GetVRDevice())
        device->SetShowDeviceView(value != 0);
}

// The 1.0 given without a device is also the scale a device starts with.
float VRSettings_get_renderScale()
{
    SCRIPTINGAPI_THREAD_CHECK("get_renderScale", 1.0f);
    VRDevice* device = GetVRDevice();
    return device != nullptr ? device->GetRenderScale() : 1.0f;
}

// The number is passed on unchecked and reads back as set, even where a device limits what it
// uses: the Oculus device keeps 10 but gives its library 4.
void VRSettings_set_renderScale(float value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_renderScale");
    if (VRDevice* device = GetVRDevice())
        device->SetRenderScale(value);
}

int VRSettings_get_loadedDevice()
{
    SCRIPTINGAPI_THREAD_CHECK("get_loadedDevice", 0);
    VRDevice* device = GetVRDevice();
    return device != nullptr ? device->GetDeviceType() : kVRDeviceNone;
}

// Needs no present device. The value is not checked here, and the false differs from
// VRDevice::RequestRecreate, which passes true with the device's current type.
void VRSettings_set_loadedDevice(int value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_loadedDevice");
    RequestVRDevice(value, false);
}

ManagedBool VRDevice_get_isPresent()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isPresent", false);
    VRDevice* device = GetVRDevice();
    return device != nullptr && device->IsPresent();
}

void* VRDevice_GetNativePtr()
{
    SCRIPTINGAPI_THREAD_CHECK("GetNativePtr", nullptr);
    VRDevice* device = GetVRDevice();
    return device != nullptr ? device->GetNativePointer() : nullptr;
}

// Without a device this is the family name of kVRDeviceNone, so scripts get the same answer as
// with a device of that type.
ScriptingStringPtr VRDevice_get_family()
{
    SCRIPTINGAPI_THREAD_CHECK("get_family", nullptr);
    VRDevice* device = GetVRDevice();
    return scripting_string_new(device != nullptr ? device->GetDeviceName() : GetVRDeviceFamilyName(kVRDeviceNone));
}

ScriptingStringPtr VRDevice_get_model()
{
    SCRIPTINGAPI_THREAD_CHECK("get_model", nullptr);
    VRDevice* device = GetVRDevice();
    return scripting_string_new(device != nullptr ? device->GetModel() : "");
}

// The vector goes out through the caller's pointer, which is written unchecked and so must not be
// null.
void InputTracking_INTERNAL_CALL_GetLocalPosition(int node, Vector3f* position)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetLocalPosition");
    VRDevice* device = GetVRDevice();
    *position = device != nullptr ? device->GetLocalPosition(node) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Without a device the result is the identity, w = 1; all zeros would not be a rotation.
void InputTracking_INTERNAL_CALL_GetLocalRotation(int node, Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetLocalRotation");
    VRDevice* device = GetVRDevice();
    *rotation = device != nullptr ? device->GetLocalRotation(node) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void InputTracking_Recenter()
{
    SCRIPTINGAPI_THREAD_CHECK("Recenter");
    if (VRDevice* device = GetVRDevice())
        device->Recenter();
}

// Entry n here belongs to entry n of kVRFunctions. A new call goes at the same place in both,
// since a shifted entry would bind a script method to a function with other parameters. The null
// ends the list.
const char* const kVRNames[] = {
    "TolvaEngine.VR.VRSettings::get_enabled",
    "TolvaEngine.VR.VRSettings::set_enabled",
    "TolvaEngine.VR.VRSettings::get_showDeviceView",
    "TolvaEngine.VR.VRSettings::set_showDeviceView",
    "TolvaEngine.VR.VRSettings::get_renderScale",
    "TolvaEngine.VR.VRSettings::set_renderScale",
    "TolvaEngine.VR.VRSettings::get_loadedDevice",
    "TolvaEngine.VR.VRSettings::set_loadedDevice",
    "TolvaEngine.VR.VRDevice::get_isPresent",
    "TolvaEngine.VR.VRDevice::GetNativePtr",
    "TolvaEngine.VR.VRDevice::get_family",
    "TolvaEngine.VR.VRDevice::get_model",
    "TolvaEngine.VR.InputTracking::INTERNAL_CALL_GetLocalPosition",
    "TolvaEngine.VR.InputTracking::INTERNAL_CALL_GetLocalRotation",
    "TolvaEngine.VR.InputTracking::Recenter",
    nullptr};

// Has no null of its own: its length must equal the number of names before the null above.
const void* const kVRFunctions[] = {
    SCRIPTING_ICALL(VRSettings_get_enabled),
    SCRIPTING_ICALL(VRSettings_set_enabled),
    SCRIPTING_ICALL(VRSettings_get_showDeviceView),
    SCRIPTING_ICALL(VRSettings_set_showDeviceView),
    SCRIPTING_ICALL(VRSettings_get_renderScale),
    SCRIPTING_ICALL(VRSettings_set_renderScale),
    SCRIPTING_ICALL(VRSettings_get_loadedDevice),
    SCRIPTING_ICALL(VRSettings_set_loadedDevice),
    SCRIPTING_ICALL(VRDevice_get_isPresent),
    SCRIPTING_ICALL(VRDevice_GetNativePtr),
    SCRIPTING_ICALL(VRDevice_get_family),
    SCRIPTING_ICALL(VRDevice_get_model),
    SCRIPTING_ICALL(InputTracking_INTERNAL_CALL_GetLocalPosition),
    SCRIPTING_ICALL(InputTracking_INTERNAL_CALL_GetLocalRotation),
    SCRIPTING_ICALL(InputTracking_Recenter),
};

// The runtime's start registers the calls, also when it starts before the modules load.
const ScriptingInternalCallSetRegistrar gVRInternalCallSet(&RegisterVRBindings);
}

// Can be reached both from the registrar and from the VR module; a repeat hands over the same
// constant tables.
void RegisterVRBindings()
{
    RegisterNewInternalCalls(kVRNames, kVRFunctions);
}
