/*
 * Starts the engine in two halves and takes it down again. PlayerInitEngineNoGraphics sets up
 * files, classes and modules and reads the settings managers; PlayerInitEngineGraphics then
 * creates the device and job system through InitializeEngineGraphics and loads the remaining
 * managers, so it relies on the first half. PlayerCleanup asks PlayerQuit first and, unless a
 * script cancels, runs CleanupEngine, which deletes the objects through CleanupAllObjects while
 * the classes, the scripting runtime and the persistent manager still exist. A start-up step that
 * fails returns false at once and undoes nothing.
 */
#include "Runtime/Input/DefaultManagers.h"
#include "Runtime/Misc/Player.h"

#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/SystemInfo.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsCapsChecks.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/DirectorHooks.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Mono/DebuggerAttachPrompt.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/Persistence/PersistentGlobalManagerFiles.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTimeValues.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
const char kGlobalGameManagersName[] = "globalgamemanagers";
const char kGlobalGameManagersAssetsName[] = "globalgamemanagers.assets";
const char kDefaultResourcesPath[] = "library/tolva default resources";
const char kBuiltinExtraResourcesPath[] = "Resources/tolva_builtin_extra";
const char kBuiltinExtraResourcesKey[] = "resources/tolva_builtin_extra";   // its lower-case form
// One bit for each slot from 0 up: a count of 5 would give 0x1F. The shift needs a count below 32.
const uint32_t kAllGlobalManagerSlots = (1u << ManagerContext::kGlobalManagerCount) - 1u;
const int kGameObjectClassID = 1;
const int kGameManagerClassID = 9;
const int kDontSaveHideFlag = 4;    // the hide-flag bit the clean-up passes test

// CleanupEngine clears this one but not gGraphicsInitializeDone, which keeps
// InitializeEngineGraphics from running through twice in a process.
bool gGraphicsInitialized = false;
bool gGraphicsInitializeDone = false;

// Deletes, on a fresh list of live objects, every one the filter keeps.
template <typename Filter>
void DeleteObjectsWhere(Filter keep)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Object::GetClassIDStatic(), instanceIDs);
    for (int instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && keep(*object))
            DestroySingleObject(object);
    }
}

// Destroys, as a script's Destroy does, every game object that is not persistent and that the
// filter keeps, on a fresh list of live objects.
template <typename Filter>
void DestroyGameObjectsWhere(Filter keep)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(kGameObjectClassID, instanceIDs);
    for (int instanceID : instanceIDs)
    {
        // An earlier turn of the loop may have destroyed this one with its parent's hierarchy; the
        // lookup by ID then gives null where a stored pointer would dangle.
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && !object->IsPersistent() && keep(*object))
            DestroyObjectHighLevel(object, true);
    }
}

bool IsGameManager(const Object& object)
{
    return Object::IsDerivedFromClassID(object.GetClassID(), kGameManagerClassID);
}
}

bool PlayerInitEngineNoGraphics(const TolvaStr& dataFolder, const TolvaStr& mountFolder)
{
    ShowDebuggerAttachPrompt();
    // Set early because later steps pass paths without the folder, such as "globalgamemanagers"
    // and the target of the built-in extra resources.
    GetOrCreateVirtualFileSystem().SetCurrentDirectory(dataFolder);
    InitPathNamePersistentManager(dataFolder);
    InstallPersistentGlobalManagerFiles();
    // Needs the persistent manager made above, since the remaps are set on it.
    RegisterBuiltinResourceFiles(dataFolder);

    if (!InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // Mounted before the first look for "globalgamemanagers", so that this check and the loads
    // after it run with the archive in place.
    MountPlayerDataArchiveOfDataFolder(mountFolder);
    if (!FileExists(AppendPathComponent(dataFolder, kGlobalGameManagersName)))
    {
        printf_console("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }

    // The managers are read through the persistent manager; until it exists none can be read
    // and the player runs on the settings' defaults.
    if (GetGlobalManagerFiles() != nullptr)
    {
        const TolvaStr error = LoadGlobalSettingsManagers(kGlobalGameManagersName);
        if (!error.empty())
        {
            // Passed as an argument to "%s", so a percent sign in the error text is not read as a
            // format.
            winutils::AppendErrorText("%s", error.c_str());
            printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
            return false;
        }
    }

    GlobalCallbacks::Get().engineInitializedNoGraphics.Invoke();
    return true;
}

void RegisterBuiltinResourceFiles(const TolvaStr& dataFolder)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(kDefaultResourcesPath, AppendPathComponent(dataFolder, "Resources/tolva default resources"));
    // The remap is keyed by the lower-case form, and its target stays relative, while the one
    // above is joined to the data folder.
    manager.SetPathRemap(kBuiltinExtraResourcesKey, kBuiltinExtraResourcesPath);
}

bool InitializeEngineNoGraphics()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    profiler_initialize();
    InitializeBatchDelete();

    // Registering the classes loads the modules, so every module is provided before.
    if (!ModuleManager::Get().IsLoaded())
        ModuleManager::Get().ProvideModule("JSONSerialize", RegisterModule_JSONSerialize);
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    Tolva::GameObject::InitializeMessageIdentifiers();
    CreateAsyncReadManager();
    GetManagerContext().InitializeClassIDs();
    ModuleManager::Get().InvokeSetup();
    InstallDirectorHooks();
    CreateScreenManager();
    EnumerateDisplays();
    Object::CallInitializeClass();
    return true;
}

bool PlayerInitEngineGraphics(int unused)
{
    if (!InitializeEngineGraphics(unused))
    {
        winutils::AppendErrorText("InitializeEngineGraphics failed");
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (GetGlobalManagerFiles() != nullptr)
    {
        // The cause goes to the error text too, so that the fatal dialog shows it.
        const TolvaStr error = LoadGlobalGameManagers(kGlobalGameManagersName, kGlobalGameManagersAssetsName, kAllGlobalManagerSlots);
        if (!error.empty())
        {
            winutils::AppendErrorText("%s", error.c_str());
            printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
            return false;
        }
    }
    // Comes after the load, so managers read from the files are there before the gaps are filled.
    CreateMissingInputAndTimeManagers();
    UpdateShaderTimeParams(-1);
    return true;
}

void SetGfxDeviceRendererChoice(int renderer)
{
    ForceGfxDeviceRenderer(renderer);
}

bool InitializeEngineGraphics(int)
{
    // Still true after CleanupEngine, so a later call reports success without making a device
    // again.
    if (gGraphicsInitializeDone)
        return true;
    printf_console("Initialize engine version: %s\n", TOLVA_ENGINE_VERSION);
    SetClientGfxDeviceMaker(&CreateThreadedClientGfxDevice);
    // The order matters: with a device already there the function fails without trying to make a
    // second one.
    if (IsGfxDevice() || InitializeGfxDevice(0) == nullptr)
        return false;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The three calls build on each other: the first two work on caps with the renderer kind and
    // the memory size, and CheckMinimumRequirements judges the result; an empty string means the
    // device will do.
    ReadContextVersionCaps(caps, GetGfxDevice().GetRenderer());
    ComputeRenderLoopSupport(caps, systeminfo::GetPhysicalMemoryMegabytes());
    const TolvaStr unsupported = CheckMinimumRequirements(caps, GetGfxDevice().GetRenderer());
    if (!unsupported.empty())
    {
        winutils::AppendErrorText("%s", unsupported.c_str());
        printf_console("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        // The device stays, so a repeated call fails at the IsGfxDevice test above.
        return false;
    }
    CreateJobSystem();
    Object::CallPostInitializeClass();
    Tolva::GameObject::InitializeMessageHandlers();
    InitializeBuiltinResources();
    // Shaders that cannot run on this device fall back to the error shader from here on.
    Shader::GetErrorShader();
    // Both flags are set before the callbacks, so a callback that asks IsGraphicsInitialized gets
    // true.
    gGraphicsInitialized = true;
    gGraphicsInitializeDone = true;
    GlobalCallbacks::Get().engineInitialized.Invoke();
    return true;
}

bool IsGraphicsInitialized()
{
    return gGraphicsInitialized;
}

bool PlayerQuit(bool forced)
{
    if (GetPlayerSettings() == nullptr)
        return true;
    // Raised before the message so that a script can lower it while handling kPlayerQuit. If one
    // does, GetShouldQuit is false afterwards and an unforced quit returns false before anything
    // is stopped; a forced one carries on.
    SetShouldQuit(true);
    MessageData none;
    SendMessageToAllGameObjects(kPlayerQuit, none);
    if (!forced && !GetShouldQuit())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->StopAllSources();
    // The legacy network managers close their connections.
    for (const int slot : {int(ManagerContext::kNetworkManager), int(ManagerContext::kMasterServerInterface)})
        if (GameManager* manager = static_cast<GameManager*>(GetManagerFromContext(slot)))
            manager->NetworkOnApplicationQuit();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideView(false);
        screen->SetCursorLockMode(0);
        screen->SetAllowCursorLock(false);
    }
    // The operation in hand finishes; queued ones are discarded.
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool forced)
{
    // The player counts as paused while scripts are asked, and goes back to running only when the
    // quit is cancelled.
    gPlayerPause = kPlayerPaused;
    if (!PlayerQuit(forced))
    {
        gPlayerPause = kPlayerRunning;
        return false;
    }
    // Fires once the quit is certain and before CleanupEngine deletes the objects.
    GlobalCallbacks::Get().playerQuit.Invoke();
    // Scripts' downloads that no finaliser let go still have their transfer threads.
    WebDownload::StopAllTransfers();
    DestroyPreloadManager();
    // Goes before the scripting runtime and the persistent manager: OnDisable and OnDestroy still
    // run scripts, and CleanupAllObjects detaches the managers from the persistent manager.
    CleanupEngine();
    if (IsMonoLibraryLoaded())
        CleanupScriptingRuntime();
    CleanupPersistentManager();
    return true;
}

void CleanupEngine()
{
    // Lets the device finish before the shaders and resources it may be using are destroyed;
    // without a device there is nothing to wait for.
    if (GfxDevice* device = GetGfxDevicePointer())
        device->FinishRendering();
    Shader::UnloadErrorShader();
    DestroyAllBuiltinResources();
    CleanupAllObjects();
    // The deletion thread runs the last destructors before the classes and modules they may
    // reach are cleaned up; what is deleted after this is deleted on the main thread.
    CleanupBatchDelete();
    Object::CleanupAllClasses();
    ModuleManager::Get().InvokeCleanupAllModules();
    RemoveDirectorHooks();
    gGraphicsInitialized = false;
    DestroyJobSystem();
    DestroyScreenManager();
    CleanupLogPrinters();
    profiler_cleanup_frames();
    profiler_cleanup();
}

void CleanupAllObjects()
{
    // The game objects go first, as scripts see them go: each is deactivated and destroyed with its
    // hierarchy, so that its behaviours get OnDisable and OnDestroy while everything they reach
    // still exists. Those marked to be left alone go in a second pass.
    DestroyGameObjectsWhere([](const Object& object) { return !object.TestHideFlagAny(kDontSaveHideFlag); });
    // Takes the marked ones left by the first pass. Persistent game objects are skipped by both
    // passes and fall to DeleteObjectsWhere below.
    DestroyGameObjectsWhere([](const Object&) { return true; });

    if (ITextRendering* textRendering = GetITextRendering())
        textRendering->Cleanup();
    // Game managers are spared in both passes, since the loop below takes them out in slot order.
    // Within the rest, objects with the hide flag outlive those without it.
    DeleteObjectsWhere([](const Object& object) { return !IsGameManager(object) && !object.TestHideFlagAny(kDontSaveHideFlag); });
    DeleteObjectsWhere([](const Object& object) { return !IsGameManager(object); });
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Goes down from the last slot to 1, so a manager is destroyed before those in lower slots;
    // slot 0 is kept for the end.
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
    {
        if (Object* manager = GetManagerFromContext(slot))
        {
            if (persistent != nullptr)
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kUnpersistOnly);
            // The slot is emptied first, so a destructor that asks for this manager gets null
            // instead of an object being destroyed.
            SetManagerPtrInContext(slot, nullptr);
            DestroySingleObject(manager);
        }
    }
    // Only the pointer is cleared here; the object itself goes in the last sweep, along with any
    // game manager that held no slot.
    SetManagerPtrInContext(0, nullptr);
    DeleteObjectsWhere([](const Object&) { return true; });
}

const char* GetPlayerPlatformName()
{
    return "WindowsPlayer";
}
