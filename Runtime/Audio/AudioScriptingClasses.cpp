/*
 * Looks up managed methods and a class on first use and keeps them in one heap record that the
 * scripting callbacks refill or delete. While the engine assembly is not loaded,
 * GetAudioScriptingClasses returns a shared empty record and tries again at the next call.
 */
#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
const char* const kEngineAssembly = "TolvaEngine.dll";

AudioScriptingClasses* gAudioScriptingClasses = nullptr;
bool gCallbacksRegistered = false;

void FillAudioScriptingClasses()
{
    // A refill reuses the record, so references to it stay valid; one is allocated only when none
    // exists, as after a clear.
    if (gAudioScriptingClasses == nullptr)
        gAudioScriptingClasses = TOLVA_NEW(AudioScriptingClasses, kMemScriptManager)();
    AudioScriptingClasses& classes = *gAudioScriptingClasses;
    classes.invokePCMReaderCallback_Internal =
        GetRequiredScriptingMethod(kEngineAssembly, "TolvaEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
    classes.invokePCMSetPositionCallback_Internal =
        GetRequiredScriptingMethod(kEngineAssembly, "TolvaEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
    classes.invokeOnAudioConfigurationChanged =
        GetRequiredScriptingMethod(kEngineAssembly, "TolvaEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
    classes.webCamDevice = GetOptionalScriptingClass(kEngineAssembly, "TolvaEngine", "WebCamDevice");
}

// References taken earlier dangle after this, so the record has to be fetched again through
// GetAudioScriptingClasses.
void ClearAudioScriptingClasses()
{
    TOLVA_DELETE(gAudioScriptingClasses, kMemScriptManager);
    gAudioScriptingClasses = nullptr;
}
}

AudioScriptingClasses& GetAudioScriptingClasses()
{
    static AudioScriptingClasses empty{};
    if (gAudioScriptingClasses == nullptr)
    {
        if (FindLoadedAssemblyImage(kEngineAssembly) == nullptr)
            return empty;
        FillAudioScriptingClasses();
        // The flag outlives a clear, so filling again later does not register the callbacks twice.
        if (!gCallbacksRegistered)
            CommonScriptingClasses::RegisterCallbacks(&FillAudioScriptingClasses, &ClearAudioScriptingClasses);
        gCallbacksRegistered = true;
    }
    return *gAudioScriptingClasses;
}
