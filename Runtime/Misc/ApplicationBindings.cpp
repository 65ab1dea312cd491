// The internal calls of the managed Application class, and the one of WeakListenerBindings that
// calls an event's persistent listeners: quitting, the player's identity and
// folders, the command line, frame pacing, behaviour in the background, addresses and the system
// language, the scenes of the build, screenshots, the user's permissions and the background
// loading priority. Main thread only, except the three constant getters of the platform and web security.

#include "PlatformDependent/Win/SystemInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/PlayerFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ForcedCrash.h"
#include "Runtime/Misc/OpenURL.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Misc/SplashScreen.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/SceneLoadPaths.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringConversion.h"

#include <vector>

namespace
{
// Booleans cross the managed boundary as one byte. Setters compare it with zero, so any nonzero
// byte counts as true.
typedef uint8_t ManagedBool;

const int kApplicationPlatform = 2;                 // the Windows standalone player
const int kApplicationReachableViaLocalNetwork = 2;

// The length is passed along with the pointer, so the end of the text comes from size() and is not
// searched for. It counts bytes, not characters.
ScriptingStringPtr ApplicationString(const TolvaStr& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

// Both the data path and the streaming assets path start from this folder. It is empty while no
// persistent manager exists, so the callers need no null check of their own.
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

// The persistent listeners of an event: the handle holds the array of their methods (native
// method references), each called on the target in order with the event's arguments. A listener
// that throws is logged and the others still run.
void WeakListenerBindings_InvokeCallbacks(ScriptingObjectPtr target, intptr_t handle, ScriptingArrayPtr arguments)
{
    // Calls without a result pass only their name to this check; those with one also pass a
    // neutral value of the result type, such as 0, false or nullptr.
    SCRIPTINGAPI_THREAD_CHECK("InvokeCallbacks");
    // Checked before the handle is resolved: without a target no listener is called at all.
    if (target == nullptr)
        return;
    // The handle arrives as a pointer-sized integer and is narrowed to the handle type. One that
    // yields no array ends the call here, because the length is read from the array next.
    ScriptingArrayPtr methods =
        reinterpret_cast<ScriptingArrayPtr>(scripting_gchandle_get_target(static_cast<ScriptingGCHandle>(handle)));
    if (methods == nullptr)
        return;
    const size_t count = scripting_array_length(methods);
    for (size_t i = 0; i < count; ++i)
    {
        // The elements are raw method pointers, not managed objects, so the address is computed
        // with the size of a pointer and then dereferenced once to get the method.
        MonoMethod* method = *static_cast<MonoMethod**>(scripting_array_element_ptr(methods, i, sizeof(MonoMethod*)));
        // An empty slot is skipped and does not end the loop, so the listeners after it are still
        // called.
        if (method == nullptr)
            continue;
        // Declared inside the loop so that each listener starts with no exception; one thrown
        // earlier cannot be logged again for the next.
        ScriptingExceptionPtr exception = nullptr;
        scripting_method_invoke_with_array(MakeScriptingMethod(method), target, arguments, &exception);
        if (exception != nullptr)
            Scripting::LogException(exception, 0, "Error Invoking TolvaEvent: ");
    }
}

// The message loop runs the quit sequence at its next turn, unless the quit is cancelled first.
void Application_Quit()
{
    SCRIPTINGAPI_THREAD_CHECK("Quit");
    // Only a flag is set, so the script that called this carries on running.
    SetShouldQuit(true);
}

// Clears the flag that Quit sets. It has an effect only while the message loop has not yet acted
// on that flag.
void Application_CancelQuit()
{
    SCRIPTINGAPI_THREAD_CHECK("CancelQuit");
    SetShouldQuit(false);
}

int Application_get_levelCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_levelCount", 0);
    const BuildSettings* settings = GetBuildSettings();
    // Without build settings there are no scenes to count, so the result is 0. The same limit
    // decides which indices IsBuildSceneIndex accepts.
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

ManagedBool Application_get_isLoadingLevel()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isLoadingLevel", false);
    // The pointer form of the lookup is used so that a missing manager reads as nothing loading.
    PreloadManager* manager = GetPreloadManagerPtr();
    return manager != nullptr && manager->IsLoadingAnything();
}

// Every scene of the build is in the data folder: nothing streams in this player.
bool IsBuildSceneIndex(int index)
{
    const BuildSettings* settings = GetBuildSettings();
    // With three scenes, 0 to 2 are valid while -1 and 3 are not. Without settings no index is
    // valid.
    return settings != nullptr && index >= 0 && index < settings->GetSceneCount();
}

// The parameter has no name because it is never read: the answer is 1 whatever scene is asked for.
// The index form below does check its argument.
float Application_GetStreamProgressForLevelByName(ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("GetStreamProgressForLevelByName", 0.0f);
    return 1.0f;
}

float Application_GetStreamProgressForLevel(int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetStreamProgressForLevel", 0.0f);
    // There is no value in between: a scene of the build is fully present, and any other index has
    // no progress.
    return IsBuildSceneIndex(index) ? 1.0f : 0.0f;
}

int Application_get_streamedBytes()
{
    SCRIPTINGAPI_THREAD_CHECK("get_streamedBytes", 0);
    // Constant, since no bytes arrive by streaming in this player.
    return 0;
}

// A scene of the build by path or file name (any ASCII case), or a scene of a loaded bundle.
ManagedBool Application_CanStreamedLevelBeLoadedByName(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("CanStreamedLevelBeLoadedByName", false);
    // Converted once, because both lookups below need the same UTF-8 text.
    const TolvaStr text = name.ToUTF8();
    const BuildSettings* settings = GetBuildSettings();
    // The build is asked first, and -1 means that it has no such scene. Missing settings only skip
    // this step, so bundle scenes can still be found.
    if (settings != nullptr && settings->GetSceneIndexByName(text) != -1)
        return true;
    return IsSceneInLoadedAssetBundle(text);
}

// Indices refer to the scenes of the build alone, so loaded bundles are not consulted here as they
// are for names.
ManagedBool Application_CanStreamedLevelBeLoaded(int index)
{
    SCRIPTINGAPI_THREAD_CHECK("CanStreamedLevelBeLoaded", false);
    return IsBuildSceneIndex(index);
}

ManagedBool Application_get_isPlaying()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isPlaying", false);
    return IsWorldPlaying();
}

ManagedBool Application_get_isEditor()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isEditor", false);
    // Constant: this is the player.
    return false;
}

ManagedBool Application_get_isSitebox()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isSitebox", false);
    // Decided by the platform constant above. It is 2, so neither comparison holds and the result
    // is false.
    return kApplicationPlatform == 3 || kApplicationPlatform == 5;
}

// Has no thread check and needs none: it returns a compile-time constant and touches no engine
// state.
int Application_get_platform()
{
    return kApplicationPlatform;
}

// Recorded for the end of the frame; a later request in the frame replaces it.
void Application_CaptureScreenshot(ICallString filename, int superSize)
{
    SCRIPTINGAPI_THREAD_CHECK("CaptureScreenshot");
    // The name is converted to native text before queuing. superSize is passed on as given,
    // without a range check at this point.
    QueueScreenshot(filename.ToUTF8(), superSize);
}

ManagedBool Application_get_runInBackground()
{
    SCRIPTINGAPI_THREAD_CHECK("get_runInBackground", false);
    const PlayerSettings* settings = GetPlayerSettings();
    // Read from the player settings, and false while there are none. The setter below goes through
    // SetRunInBackground and does not write to the settings object here.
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
    // This getter and the next two report how the process was started or is being run. Each
    // forwards to one native query and keeps no state of its own.
    return IsBatchmode();
}

ManagedBool Application_get_isHumanControllingUs()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isHumanControllingUs", false);
    return IsInteractiveSession();
}

ManagedBool Application_get_isRunningUnitTests()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isRunningUnitTests", false);
    return IsRunningNativeTests();
}

// Tests only for presence. GetValueForARGV below is the call that returns what was given with the
// argument.
ManagedBool Application_HasARGV(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("HasARGV", false);
    return HasARGV(name.ToUTF8());
}

ScriptingStringPtr Application_GetValueForARGV(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetValueForARGV", nullptr);
    // Only the first value is returned, even when the argument was given several.
    return ApplicationString(GetFirstValueForARGV(name.ToUTF8()));
}

// A null wrapper or a destroyed object is ignored; the scene manager logs its own refusals.
void Application_DontDestroyOnLoad(ScriptingObjectPtr object)
{
    SCRIPTINGAPI_THREAD_CHECK("DontDestroyOnLoad");
    // The wrapper is resolved to its native object first, and the scene manager is reached only
    // when there is one.
    if (Object* native = Scripting::GetCachedPtrFromScriptingWrapper(object))
        GetRuntimeSceneManager().DontDestroyOnLoad(native);
}

ScriptingStringPtr Application_get_dataPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_dataPath", nullptr);
    return ApplicationString(ApplicationDataFolder());
}

ScriptingStringPtr Application_get_streamingAssetsPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_streamingAssetsPath", nullptr);
    // Derived from the data folder on each call and not stored, so it follows whatever folder the
    // manager reports.
    return ApplicationString(GetStreamingAssetsPath(ApplicationDataFolder()));
}

ScriptingStringPtr Application_get_persistentDataPath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_persistentDataPath", nullptr);
    // Both start empty and are filled by reference. Without player settings they stay empty, and
    // the path is then built from empty names.
    TolvaStr company, product;
    ApplicationNames(company, product);
    return ApplicationString(GetPersistentDataPath(company, product));
}

ScriptingStringPtr Application_get_temporaryCachePath()
{
    SCRIPTINGAPI_THREAD_CHECK("get_temporaryCachePath", nullptr);
    TolvaStr company, product;
    // The same pair of names as for the persistent data path, in the same order: company first,
    // then product.
    ApplicationNames(company, product);
    return ApplicationString(GetTemporaryCachePath(company, product));
}

ScriptingStringPtr Application_get_srcValue()
{
    SCRIPTINGAPI_THREAD_CHECK("get_srcValue", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    // The conditional yields a value that lives until the end of the statement, which is long
    // enough for the conversion. Without settings an empty text is converted, so the null check
    // stays in one place.
    return ApplicationString(settings != nullptr ? settings->srcValue : TolvaStr());
}

ScriptingStringPtr Application_get_absoluteURL()
{
    SCRIPTINGAPI_THREAD_CHECK("get_absoluteURL", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    return ApplicationString(settings != nullptr ? settings->absoluteURL : TolvaStr());
}

// No page embeds this player: the call is only logged.
void Application_Internal_ExternalCall(ICallString text)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_ExternalCall");
    // Kept in a named variable because the logging call takes a plain character pointer, which
    // must stay valid while it runs.
    const TolvaStr message = "External Call: " + text.ToUTF8();
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, 4);
}

ScriptingStringPtr Application_get_tolvaVersion()
{
    SCRIPTINGAPI_THREAD_CHECK("get_tolvaVersion", nullptr);
    // The version compiled into this player. GetBuildTolvaVersion below reports instead the one
    // stored in the build settings, and the two need not agree.
    return scripting_string_new(TOLVA_ENGINE_VERSION);
}

// The engine version that built the data, packed.
int Application_GetBuildTolvaVersion()
{
    SCRIPTINGAPI_THREAD_CHECK("GetBuildTolvaVersion", 0);
    const BuildSettings* settings = GetBuildSettings();
    // 0 stands for no build settings. The packed number is cast because the managed side receives
    // an int.
    return static_cast<int>(settings != nullptr ? settings->m_NumericVersion : 0);
}

int Application_GetNumericTolvaVersion(ICallString text)
{
    SCRIPTINGAPI_THREAD_CHECK("GetNumericTolvaVersion", 0);
    // The converted text is a temporary that lives to the end of this statement, so its character
    // pointer remains valid during the parse.
    return static_cast<int>(VersionStringToNumber(text.ToUTF8().c_str()));
}

ScriptingStringPtr Application_get_version()
{
    SCRIPTINGAPI_THREAD_CHECK("get_version", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    // The application's own version from the player settings, not that of the engine.
    return ApplicationString(settings != nullptr ? settings->bundleVersion : TolvaStr());
}

ScriptingStringPtr Application_get_bundleIdentifier()
{
    SCRIPTINGAPI_THREAD_CHECK("get_bundleIdentifier", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    return ApplicationString(settings != nullptr ? settings->bundleIdentifier : TolvaStr());
}

int Application_get_installMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_installMode", 0);
    // A fixed answer; nothing is looked up. The same is true of the sandbox type below.
    return 0;
}

int Application_get_sandboxType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_sandboxType", 0);
    return 0;
}

ScriptingStringPtr Application_get_productName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_productName", nullptr);
    TolvaStr company, product;
    // The helper fills both names although only one is needed here; the other is discarded. The
    // company getter below does the reverse.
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

ScriptingStringPtr Application_get_cloudProjectId()
{
    SCRIPTINGAPI_THREAD_CHECK("get_cloudProjectId", nullptr);
    const PlayerSettings* settings = GetPlayerSettings();
    return ApplicationString(settings != nullptr ? settings->cloudProjectId : TolvaStr());
}

// No advertising identifier exists in this player: the delegates are kept and never called.
std::vector<ScriptingGCHandle>& AdvertisingIdentifierRequests()
{
    // Created at the first call and kept until the process ends. All requests share this one list,
    // which is touched only after the thread check of the caller.
    static std::vector<ScriptingGCHandle> requests;
    return requests;
}

ManagedBool Application_RequestAdvertisingIdentifierAsync(ScriptingObjectPtr callback)
{
    SCRIPTINGAPI_THREAD_CHECK("RequestAdvertisingIdentifierAsync", false);
    // The handle keeps the delegate reachable for the garbage collector, which cannot see a plain
    // native pointer. A null delegate adds nothing to the list.
    if (callback != nullptr)
        AdvertisingIdentifierRequests().push_back(scripting_gchandle_new(callback));
    // False whether or not a delegate was given, telling the script that no identifier will be
    // delivered.
    return false;
}

ManagedBool Application_get_webSecurityEnabled()
{
    // One of the getters without a thread check: the answer is constant.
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
    // The address is passed as UTF-8, and no result comes back to the script.
    OpenURL(url.ToUTF8().c_str());
}

void Application_ForceCrash(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("ForceCrash");
    // The mode is handed on unchanged; which kinds exist is decided by the native function.
    ForceCrash(mode);
}

int Application_get_targetFrameRate()
{
    SCRIPTINGAPI_THREAD_CHECK("get_targetFrameRate", 0);
    // Reads back the value that the setter below stores through its native counterpart, so no copy
    // is kept here.
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int rate)
{
    SCRIPTINGAPI_THREAD_CHECK("set_targetFrameRate");
    // The rate is passed on as it is, with no limit applied in this binding.
    SetTargetFrameRate(rate);
}

int Application_get_systemLanguage()
{
    SCRIPTINGAPI_THREAD_CHECK("get_systemLanguage", 0);
    // The number is returned untranslated, so the native language values have to match those of
    // the managed enumeration.
    return systeminfo::GetSystemLanguage();
}

// Hands every logged message to the scripts' log handlers, on the thread that logs it: a thread
// the runtime does not know is attached for the call (calling managed code from it unattached
// would crash the runtime). Nothing happens while the engine assembly is not loaded. A managed
// exception of the handlers is dropped.
void ApplicationLogCallback(const TolvaStr& message, const TolvaStr& stack, LogType type, bool mainThread)
{
    // Looked up for each message, because the method can be missing when the callback was
    // registered and present later, or the other way round.
    const ScriptingMethodMono method = GetCoreScriptingClasses().callLogCallback;
    // Comes before the attachment below, so a thread is not attached for a message that no script
    // could receive.
    if (GetScriptingManagerPtr() == nullptr || scripting_method_is_empty(method))
        return;
    // Declared ahead of the invocation so that the thread is attached before any managed argument
    // is made. Locals are destroyed in reverse order, so the attachment also outlasts the
    // invocation.
    ScriptingThreadAttachScope attach;
    ScriptingInvocation invocation(method);
    // The arguments are added by position: message, stack, type, then the main thread flag. The
    // order has to match the parameters of the managed method.
    invocation.arguments.AddString(message);
    invocation.arguments.AddString(stack);
    invocation.arguments.AddEnum(type);
    invocation.arguments.AddBoolean(mainThread);
    // Logged here it would be written after the message it was told of, and could tell of itself.
    invocation.logExceptions = false;
    // Passed so that a thrown exception is caught here and does not travel into the code that was
    // logging. It is deliberately not looked at afterwards.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void Application_SetLogCallbackDefined(ManagedBool defined)
{
    SCRIPTINGAPI_THREAD_CHECK("SetLogCallbackDefined");
    // Bound by reference: registering on a copy of the list would be lost when this function
    // returns.
    auto& callbacks = GlobalCallbacks::Get().logMessage;
    // Registration is guarded, so calling with true twice still leaves a single entry and each
    // message reaches the scripts once. One call with false then removes it.
    if (defined == 0)
        callbacks.Unregister(ApplicationLogCallback);
    else if (!callbacks.IsRegistered(ApplicationLogCallback))
        callbacks.Register(ApplicationLogCallback);
}

int Application_get_stackTraceLogType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_stackTraceLogType", 0);
    return GetStackTraceLogType();
}

void Application_set_stackTraceLogType(int type)
{
    SCRIPTINGAPI_THREAD_CHECK("set_stackTraceLogType");
    // Cast without a range check, so an undefined number reaches the native setter as it is.
    SetStackTraceLogType(static_cast<StackTraceLogType>(type));
}

// These macros generate the two binding functions under the names listed in the function table
// below. They work on the manager from GetPreloadManager(), not on the pointer form that
// get_isLoadingLevel tests for null.
STATIC_GETTER(Application, get_backgroundLoadingPriority, GetPreloadManager(), GetThreadPriority)
STATIC_SETTER(Application, set_backgroundLoadingPriority, GetPreloadManager(), SetThreadPriority)

int Application_get_internetReachability()
{
    SCRIPTINGAPI_THREAD_CHECK("get_internetReachability", 0);
    // A constant: the network is not probed, so this says nothing about whether a host can
    // actually be reached.
    return kApplicationReachableViaLocalNetwork;
}

// A new managed AsyncOperation holding the manager's operation; null (the operation released)
// when the wrapper cannot be made.
ScriptingObjectPtr Application_RequestUserAuthorization(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("RequestUserAuthorization", nullptr);
    // The manager may return no operation; the script then gets null and no wrapper is made.
    AsyncOperation* operation = GetUserAuthorizationManager().RequestUserAuthorization(mode);
    return operation != nullptr ? Scripting::NewAsyncOperationWrapper(operation) : nullptr;
}

ManagedBool Application_HasUserAuthorization(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("HasUserAuthorization", false);
    // Only asks for the current state. Requesting a permission and answering a request are
    // separate calls on the same manager.
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}

void Application_ReplyToUserAuthorizationRequest(ManagedBool reply, ManagedBool remember)
{
    SCRIPTINGAPI_THREAD_CHECK("ReplyToUserAuthorizationRequest");
    // Both bytes are turned into real booleans before they reach the manager, so any nonzero value
    // means yes.
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

// The managed name ends in _Internal while the native method does not, which is why the macro
// takes both names.
STATIC_GETTER(Application, GetUserAuthorizationRequestMode_Internal, GetUserAuthorizationManager(), GetUserAuthorizationRequestMode)

ManagedBool Application_get_submitAnalytics()
{
    SCRIPTINGAPI_THREAD_CHECK("get_submitAnalytics", false);
    const PlayerSettings* settings = GetPlayerSettings();
    // False without player settings, so nothing is reported as submitted unless the settings say
    // so.
    return settings != nullptr && settings->submitAnalytics;
}

ManagedBool Application_get_isShowingSplashScreen()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isShowingSplashScreen", false);
    // Inverted, because the native side tracks whether the splash screen has finished.
    return !IsSplashScreenFinished();
}

// The managed names of the calls, matched by position with the function table below: entry i here
// belongs to entry i there. A new call must be inserted at the same place in both, or the names
// after it would lead to the wrong functions. The null entry marks the end of this list.
const char* const kApplicationNames[] = {
    "TolvaEngine.WeakListenerBindings::InvokeCallbacks",
    "TolvaEngine.Application::Quit",
    "TolvaEngine.Application::CancelQuit",
    "TolvaEngine.Application::get_isLoadingLevel",
    "TolvaEngine.Application::get_levelCount",
    "TolvaEngine.Application::GetStreamProgressForLevelByName",
    "TolvaEngine.Application::GetStreamProgressForLevel",
    "TolvaEngine.Application::get_streamedBytes",
    "TolvaEngine.Application::CanStreamedLevelBeLoadedByName",
    "TolvaEngine.Application::CanStreamedLevelBeLoaded",
    "TolvaEngine.Application::get_isPlaying",
    "TolvaEngine.Application::get_isEditor",
    "TolvaEngine.Application::get_isSitebox",
    "TolvaEngine.Application::get_platform",
    "TolvaEngine.Application::CaptureScreenshot",
    "TolvaEngine.Application::get_runInBackground",
    "TolvaEngine.Application::set_runInBackground",
    "TolvaEngine.Application::get_isBatchmode",
    "TolvaEngine.Application::get_isHumanControllingUs",
    "TolvaEngine.Application::get_isRunningUnitTests",
    "TolvaEngine.Application::HasARGV",
    "TolvaEngine.Application::GetValueForARGV",
    "TolvaEngine.Application::DontDestroyOnLoad",
    "TolvaEngine.Application::get_dataPath",
    "TolvaEngine.Application::get_streamingAssetsPath",
    "TolvaEngine.Application::get_persistentDataPath",
    "TolvaEngine.Application::get_temporaryCachePath",
    "TolvaEngine.Application::get_srcValue",
    "TolvaEngine.Application::get_absoluteURL",
    "TolvaEngine.Application::Internal_ExternalCall",
    "TolvaEngine.Application::get_tolvaVersion",
    "TolvaEngine.Application::GetBuildTolvaVersion",
    "TolvaEngine.Application::GetNumericTolvaVersion",
    "TolvaEngine.Application::get_version",
    "TolvaEngine.Application::get_bundleIdentifier",
    "TolvaEngine.Application::get_installMode",
    "TolvaEngine.Application::get_sandboxType",
    "TolvaEngine.Application::get_productName",
    "TolvaEngine.Application::get_companyName",
    "TolvaEngine.Application::get_cloudProjectId",
    "TolvaEngine.Application::RequestAdvertisingIdentifierAsync",
    "TolvaEngine.Application::get_webSecurityEnabled",
    "TolvaEngine.Application::get_webSecurityHostUrl",
    "TolvaEngine.Application::OpenURL",
    "TolvaEngine.Application::ForceCrash",
    "TolvaEngine.Application::get_targetFrameRate",
    "TolvaEngine.Application::set_targetFrameRate",
    "TolvaEngine.Application::get_systemLanguage",
    "TolvaEngine.Application::SetLogCallbackDefined",
    "TolvaEngine.Application::get_stackTraceLogType",
    "TolvaEngine.Application::set_stackTraceLogType",
    "TolvaEngine.Application::get_backgroundLoadingPriority",
    "TolvaEngine.Application::set_backgroundLoadingPriority",
    "TolvaEngine.Application::get_internetReachability",
    "TolvaEngine.Application::RequestUserAuthorization",
    "TolvaEngine.Application::HasUserAuthorization",
    "TolvaEngine.Application::ReplyToUserAuthorizationRequest",
    "TolvaEngine.Application::GetUserAuthorizationRequestMode_Internal",
    "TolvaEngine.Application::get_submitAnalytics",
    "TolvaEngine.Application::get_isShowingSplashScreen",
    nullptr,
};

// Holds the addresses in the order of the names and has no closing null of its own. The pointers
// are untyped, so the compiler cannot compare a function's parameters with its managed
// declaration; the two have to be kept in step by hand.
const void* const kApplicationFunctions[] = {
    SCRIPTING_ICALL(WeakListenerBindings_InvokeCallbacks),
    SCRIPTING_ICALL(Application_Quit),
    SCRIPTING_ICALL(Application_CancelQuit),
    SCRIPTING_ICALL(Application_get_isLoadingLevel),
    SCRIPTING_ICALL(Application_get_levelCount),
    SCRIPTING_ICALL(Application_GetStreamProgressForLevelByName),
    SCRIPTING_ICALL(Application_GetStreamProgressForLevel),
    SCRIPTING_ICALL(Application_get_streamedBytes),
    SCRIPTING_ICALL(Application_CanStreamedLevelBeLoadedByName),
    SCRIPTING_ICALL(Application_CanStreamedLevelBeLoaded),
    SCRIPTING_ICALL(Application_get_isPlaying),
    SCRIPTING_ICALL(Application_get_isEditor),
    SCRIPTING_ICALL(Application_get_isSitebox),
    SCRIPTING_ICALL(Application_get_platform),
    SCRIPTING_ICALL(Application_CaptureScreenshot),
    SCRIPTING_ICALL(Application_get_runInBackground),
    SCRIPTING_ICALL(Application_set_runInBackground),
    SCRIPTING_ICALL(Application_get_isBatchmode),
    SCRIPTING_ICALL(Application_get_isHumanControllingUs),
    SCRIPTING_ICALL(Application_get_isRunningUnitTests),
    SCRIPTING_ICALL(Application_HasARGV),
    SCRIPTING_ICALL(Application_GetValueForARGV),
    SCRIPTING_ICALL(Application_DontDestroyOnLoad),
    SCRIPTING_ICALL(Application_get_dataPath),
    SCRIPTING_ICALL(Application_get_streamingAssetsPath),
    SCRIPTING_ICALL(Application_get_persistentDataPath),
    SCRIPTING_ICALL(Application_get_temporaryCachePath),
    SCRIPTING_ICALL(Application_get_srcValue),
    SCRIPTING_ICALL(Application_get_absoluteURL),
    SCRIPTING_ICALL(Application_Internal_ExternalCall),
    SCRIPTING_ICALL(Application_get_tolvaVersion),
    SCRIPTING_ICALL(Application_GetBuildTolvaVersion),
    SCRIPTING_ICALL(Application_GetNumericTolvaVersion),
    SCRIPTING_ICALL(Application_get_version),
    SCRIPTING_ICALL(Application_get_bundleIdentifier),
    SCRIPTING_ICALL(Application_get_installMode),
    SCRIPTING_ICALL(Application_get_sandboxType),
    SCRIPTING_ICALL(Application_get_productName),
    SCRIPTING_ICALL(Application_get_companyName),
    SCRIPTING_ICALL(Application_get_cloudProjectId),
    SCRIPTING_ICALL(Application_RequestAdvertisingIdentifierAsync),
    SCRIPTING_ICALL(Application_get_webSecurityEnabled),
    SCRIPTING_ICALL(Application_get_webSecurityHostUrl),
    SCRIPTING_ICALL(Application_OpenURL),
    SCRIPTING_ICALL(Application_ForceCrash),
    SCRIPTING_ICALL(Application_get_targetFrameRate),
    SCRIPTING_ICALL(Application_set_targetFrameRate),
    SCRIPTING_ICALL(Application_get_systemLanguage),
    SCRIPTING_ICALL(Application_SetLogCallbackDefined),
    SCRIPTING_ICALL(Application_get_stackTraceLogType),
    SCRIPTING_ICALL(Application_set_stackTraceLogType),
    SCRIPTING_ICALL(Application_get_backgroundLoadingPriority),
    SCRIPTING_ICALL(Application_set_backgroundLoadingPriority),
    SCRIPTING_ICALL(Application_get_internetReachability),
    SCRIPTING_ICALL(Application_RequestUserAuthorization),
    SCRIPTING_ICALL(Application_HasUserAuthorization),
    SCRIPTING_ICALL(Application_ReplyToUserAuthorizationRequest),
    SCRIPTING_ICALL(Application_GetUserAuthorizationRequestMode_Internal),
    SCRIPTING_ICALL(Application_get_submitAnalytics),
    SCRIPTING_ICALL(Application_get_isShowingSplashScreen),
};

// Joins both tables under one registration name. The functions have internal linkage, so code
// outside reaches them through these tables and not by their C++ names.
SCRIPTING_BINDINGS_TABLE(kApplicationBindings, RegisterApplicationBindings, kApplicationNames, kApplicationFunctions);
}
