// The internal calls of the managed Application class: quitting, the player's identity and
// folders, the command line, frame pacing, behaviour in the background, addresses and the system
// language. Main thread only, except the three constant getters of the platform and web security.

#include "PlatformDependent/Win/SystemInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/PlayerFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/OpenURL.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstdlib>

namespace
{
typedef uint8_t ManagedBool;

const int kApplicationPlatform = 2;                 // the Windows standalone player
const int kApplicationReachableViaLocalNetwork = 2;

ScriptingStringPtr ApplicationString(const TolvaStr& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

TolvaStr ApplicationDataFolder()
{
    const PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetDataFolder() : TolvaStr();
}

// The company and product names of the player settings; empty without them.
void ApplicationNames(TolvaStr& company, TolvaStr& product)
{
    if (const PlayerSettings* settings = GetPlayerSettings())
    {
        company = settings->GetCompanyName();
        product = settings->GetProductName();
    }
}

// The message loop runs the quit sequence at its next turn, unless the quit is cancelled first.
void Application_Quit()
{
    SCRIPTINGAPI_THREAD_CHECK("Quit");
    SetShouldQuit(true);
}

void Application_CancelQuit()
{
    SCRIPTINGAPI_THREAD_CHECK("CancelQuit");
    SetShouldQuit(false);
}

int Application_get_levelCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_levelCount", 0);
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

ManagedBool Application_get_isPlaying()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isPlaying", false);
    return IsWorldPlaying();
}

ManagedBool Application_get_isEditor()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isEditor", false);
    return false;
}

int Application_get_platform()
{
    return kApplicationPlatform;
}

ManagedBool Application_get_runInBackground()
{
    SCRIPTINGAPI_THREAD_CHECK("get_runInBackground", false);
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetRunInBackground();
}

void Application_set_runInBackground(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_runInBackground");
    SetRunInBackground(value != 0);
}

ManagedBool Application_get_isBatchmode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isBatchmode", false);
    return IsBatchmode();
}

ManagedBool Application_get_isHumanControllingUs()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isHumanControllingUs", false);
    return IsInteractiveSession();
}

ManagedBool Application_HasARGV(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("HasARGV", false);
    return HasARGV(name.ToUTF8());
}

ScriptingStringPtr Application_GetValueForARGV(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetValueForARGV", nullptr);
    return ApplicationString(GetFirstValueForARGV(name.ToUTF8()));
}

ScriptingStringPtr Application_get_dataPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_dataPath", nullptr);
    return ApplicationString(ApplicationDataFolder());
}

ScriptingStringPtr Application_get_streamingAssetsPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_streamingAssetsPath", nullptr);
    return ApplicationString(GetStreamingAssetsPath(ApplicationDataFolder()));
}

ScriptingStringPtr Application_get_persistentDataPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_persistentDataPath", nullptr);
    TolvaStr company, product;
    ApplicationNames(company, product);
    return ApplicationString(GetPersistentDataPath(company, product));
}

ScriptingStringPtr Application_get_temporaryCachePath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_temporaryCachePath", nullptr);
    TolvaStr company, product;
    ApplicationNames(company, product);
    return ApplicationString(GetTemporaryCachePath(company, product));
}

ScriptingStringPtr Application_get_version()
{
    SCRIPTINGAPI_THREAD_CHECK("get_version", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    return ApplicationString(settings != nullptr ? settings->bundleVersion : TolvaStr());
}

ScriptingStringPtr Application_get_bundleIdentifier()
{
    SCRIPTINGAPI_THREAD_CHECK("get_bundleIdentifier", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    return ApplicationString(settings != nullptr ? settings->bundleIdentifier : TolvaStr());
}

ScriptingStringPtr Application_get_productName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_productName", nullptr);
    TolvaStr company, product;
    ApplicationNames(company, product);
    return ApplicationString(product);
}

ScriptingStringPtr Application_get_companyName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_companyName", nullptr);
    TolvaStr company, product;
    ApplicationNames(company, product);
    return ApplicationString(company);
}

ManagedBool Application_get_webSecurityEnabled()
{
    return false;
}

ScriptingStringPtr Application_get_webSecurityHostUrl()
{
    return scripting_string_new("");
}

// Refused and failed openings are reported on the console only.
void Application_OpenURL(ICallString url)
{
    SCRIPTINGAPI_THREAD_CHECK("OpenURL");
    OpenURL(url.ToUTF8().c_str());
}

// 0: a write through a null pointer; 1: a logged fatal error; 2: an abort; others nothing.
void Application_ForceCrash(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("ForceCrash");
    if (mode == 0)
    {
        printf_console("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
        volatile int* volatile nowhere = nullptr;
        *nowhere = 0;
    }
    else if (mode == 1)
        DebugStringToFile("Intentionally caused fatal error", 0, __FILE__, __LINE__, 0x8011);
    else if (mode == 2)
        std::abort();
}

int Application_get_targetFrameRate()
{
    SCRIPTINGAPI_THREAD_CHECK("get_targetFrameRate", 0);
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int rate)
{
    SCRIPTINGAPI_THREAD_CHECK("set_targetFrameRate");
    SetTargetFrameRate(rate);
}

int Application_get_systemLanguage()
{
    SCRIPTINGAPI_THREAD_CHECK("get_systemLanguage", 0);
    return systeminfo::GetSystemLanguage();
}

// Hands every logged message to the scripts' log handlers, on the thread that logs it: a thread
// the runtime does not know is attached for the call (calling managed code from it unattached
// would crash the runtime). Nothing happens while the engine assembly is not loaded. A managed
// exception of the handlers is dropped.
void ApplicationLogCallback(const TolvaStr& message, const TolvaStr& stack, LogType type, bool mainThread)
{
    const ScriptingMethodMono method = GetCoreScriptingClasses().callLogCallback;
    if (GetScriptingManagerPtr() == nullptr || scripting_method_is_empty(method))
        return;
    ScriptingThreadAttachScope attach;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddString(message);
    invocation.arguments.AddString(stack);
    invocation.arguments.AddEnum(type);
    invocation.arguments.AddBoolean(mainThread);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void Application_SetLogCallbackDefined(ManagedBool defined)
{
    SCRIPTINGAPI_THREAD_CHECK("SetLogCallbackDefined");
    auto& callbacks = GlobalCallbacks::Get().logMessage;
    if (defined == 0)
        callbacks.Unregister(ApplicationLogCallback);
    else if (!callbacks.IsRegistered(ApplicationLogCallback))
        callbacks.Register(ApplicationLogCallback);
}

int Application_get_internetReachability()
{
    SCRIPTINGAPI_THREAD_CHECK("get_internetReachability", 0);
    return kApplicationReachableViaLocalNetwork;
}

const char* const kApplicationNames[] = {
    "TolvaEngine.Application::Quit",
    "TolvaEngine.Application::CancelQuit",
    "TolvaEngine.Application::get_levelCount",
    "TolvaEngine.Application::get_isPlaying",
    "TolvaEngine.Application::get_isEditor",
    "TolvaEngine.Application::get_platform",
    "TolvaEngine.Application::get_runInBackground",
    "TolvaEngine.Application::set_runInBackground",
    "TolvaEngine.Application::get_isBatchmode",
    "TolvaEngine.Application::get_isHumanControllingUs",
    "TolvaEngine.Application::HasARGV",
    "TolvaEngine.Application::GetValueForARGV",
    "TolvaEngine.Application::get_dataPath",
    "TolvaEngine.Application::get_streamingAssetsPath",
    "TolvaEngine.Application::get_persistentDataPath",
    "TolvaEngine.Application::get_temporaryCachePath",
    "TolvaEngine.Application::get_version",
    "TolvaEngine.Application::get_bundleIdentifier",
    "TolvaEngine.Application::get_productName",
    "TolvaEngine.Application::get_companyName",
    "TolvaEngine.Application::get_webSecurityEnabled",
    "TolvaEngine.Application::get_webSecurityHostUrl",
    "TolvaEngine.Application::OpenURL",
    "TolvaEngine.Application::ForceCrash",
    "TolvaEngine.Application::get_targetFrameRate",
    "TolvaEngine.Application::set_targetFrameRate",
    "TolvaEngine.Application::get_systemLanguage",
    "TolvaEngine.Application::SetLogCallbackDefined",
    "TolvaEngine.Application::get_internetReachability",
    nullptr,
};

const void* const kApplicationFunctions[] = {
    SCRIPTING_ICALL(Application_Quit),
    SCRIPTING_ICALL(Application_CancelQuit),
    SCRIPTING_ICALL(Application_get_levelCount),
    SCRIPTING_ICALL(Application_get_isPlaying),
    SCRIPTING_ICALL(Application_get_isEditor),
    SCRIPTING_ICALL(Application_get_platform),
    SCRIPTING_ICALL(Application_get_runInBackground),
    SCRIPTING_ICALL(Application_set_runInBackground),
    SCRIPTING_ICALL(Application_get_isBatchmode),
    SCRIPTING_ICALL(Application_get_isHumanControllingUs),
    SCRIPTING_ICALL(Application_HasARGV),
    SCRIPTING_ICALL(Application_GetValueForARGV),
    SCRIPTING_ICALL(Application_get_dataPath),
    SCRIPTING_ICALL(Application_get_streamingAssetsPath),
    SCRIPTING_ICALL(Application_get_persistentDataPath),
    SCRIPTING_ICALL(Application_get_temporaryCachePath),
    SCRIPTING_ICALL(Application_get_version),
    SCRIPTING_ICALL(Application_get_bundleIdentifier),
    SCRIPTING_ICALL(Application_get_productName),
    SCRIPTING_ICALL(Application_get_companyName),
    SCRIPTING_ICALL(Application_get_webSecurityEnabled),
    SCRIPTING_ICALL(Application_get_webSecurityHostUrl),
    SCRIPTING_ICALL(Application_OpenURL),
    SCRIPTING_ICALL(Application_ForceCrash),
    SCRIPTING_ICALL(Application_get_targetFrameRate),
    SCRIPTING_ICALL(Application_set_targetFrameRate),
    SCRIPTING_ICALL(Application_get_systemLanguage),
    SCRIPTING_ICALL(Application_SetLogCallbackDefined),
    SCRIPTING_ICALL(Application_get_internetReachability),
};

SCRIPTING_BINDINGS_TABLE(kApplicationBindings, RegisterApplicationBindings, kApplicationNames, kApplicationFunctions);
}
