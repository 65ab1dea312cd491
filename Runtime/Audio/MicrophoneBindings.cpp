// The internal calls of the managed Microphone: recording drivers by name (an unknown name, the
// empty one too, is driver 0), their recording into a clip, its position and the drivers' range.
// Main thread only, but for the position, which other threads read as 0.

#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"

#include <vector>

namespace
{
// Takes the manager by reference, so callers test the pointer before they resolve a name.
int DeviceOf(AudioManager& manager, ScriptingStringPtr deviceName)
{
    return manager.GetMicrophoneDeviceIDFromName(scripting_cpp_string_for(deviceName));
}

// The managed caller gets null when there is no audio manager or when recording yields no clip.
// The loop flag arrives as a byte, and any nonzero value counts as true.
ScriptingObjectPtr Microphone_Start(ScriptingStringPtr deviceName, uint8_t loop, int lengthSec, int frequency)
{
    SCRIPTINGAPI_THREAD_CHECK("Start", nullptr);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    AudioClip* clip = manager->StartRecording(DeviceOf(*manager, deviceName), loop != 0, lengthSec, frequency);
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}

void Microphone_End(ScriptingStringPtr deviceName)
{
    SCRIPTINGAPI_THREAD_CHECK("End");
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EndRecording(DeviceOf(*manager, deviceName));
}

// Without a manager the result is an empty array, not null, so managed code can loop over it
// unconditionally.
ScriptingArrayPtr Microphone_get_devices()
{
    SCRIPTINGAPI_THREAD_CHECK("get_devices", nullptr);
    AudioManager* manager = GetAudioManagerPtr();
    const std::vector<TolvaStr> names = manager != nullptr ? manager->GetRecordDevices() : std::vector<TolvaStr>();
    // The elements are references to strings, hence the pointer size here and the cast of each new
    // string below.
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().stringClass, sizeof(ScriptingObjectPtr), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayElement(array, i, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(names[i].c_str())));
    return array;
}

// The conditional applies to the whole conjunction, so a missing manager reads as not recording
// and the device name is then not resolved.
uint8_t Microphone_IsRecording(ScriptingStringPtr deviceName)
{
    SCRIPTINGAPI_THREAD_CHECK("IsRecording", 0);
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsRecording(DeviceOf(*manager, deviceName)) ? 1 : 0;
}

// The device map and the kit are the main thread's: other threads get 0.
int Microphone_GetPosition(ScriptingStringPtr deviceName)
{
    if (Thread::GetCurrentThreadID() != Thread::mainThreadId)
        return 0;
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? int(manager->GetRecordPosition(DeviceOf(*manager, deviceName))) : 0;
}

// Both outputs are left as the caller set them when there is no manager.
void Microphone_GetDeviceCaps(ScriptingStringPtr deviceName, int* minFrequency, int* maxFrequency)
{
    SCRIPTINGAPI_THREAD_CHECK("GetDeviceCaps");
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDeviceCaps(DeviceOf(*manager, deviceName), minFrequency, maxFrequency);
}

// One name builds the registrar variable, the managed name and the native function. Start, for
// example, ties "TolvaEngine.Microphone::Start" to Microphone_Start, so renaming a function here
// also changes the name managed code must use. The registrars are namespace-scope objects,
// constructed during static initialization.
#define MICROPHONE_CALL(name) AudioBindingsRegistrar gMicrophone##name(kAudioBindings, "TolvaEngine.Microphone::" #name, SCRIPTING_ICALL(Microphone_##name))
MICROPHONE_CALL(Start);
MICROPHONE_CALL(End);
MICROPHONE_CALL(get_devices);
MICROPHONE_CALL(IsRecording);
MICROPHONE_CALL(GetPosition);
MICROPHONE_CALL(GetDeviceCaps);
}
