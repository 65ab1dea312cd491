#pragma once

// The managed methods and the class that native audio and webcam code calls back into, looked up
// in "TolvaEngine.dll" once per load of the assemblies (filled again when the common scripting
// classes are rebuilt, dropped when they are cleared). Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

struct AudioScriptingClasses
{
    ScriptingMethodMono invokePCMReaderCallback_Internal;          // AudioClip, required
    ScriptingMethodMono invokePCMSetPositionCallback_Internal;     // AudioClip, required
    ScriptingMethodMono invokeOnAudioConfigurationChanged;         // AudioSettings, required
    ScriptingClassPtr   webCamDevice;                              // optional: null when missing
};

// The record, filled on first use; every entry empty while the engine assembly is not loaded.
AudioScriptingClasses& GetAudioScriptingClasses();
