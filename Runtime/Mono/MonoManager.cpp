#include "Runtime/Mono/MonoManager.h"

#include "PlatformDependent/Win/NativeLibraryPath.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>

namespace
{
const int kMonoBehaviourClassID = 114;
const int kMonoScriptClassID = 115;

const ProfilerInformation kLoadAssembliesMarker("LoadAssemblies", kProfilerLoading);
const ProfilerInformation kGarbageCollectMarker("mono_gc_collect", kProfilerLoading);
const ProfilerInformation kRebuildMarker("RebuildMonoClasses", kProfilerLoading);
const ProfilerInformation kSerializeBackupsMarker("SerializeBackups", kProfilerLoading);
const ProfilerInformation kReleaseScriptingObjectsMarker("ReleaseScriptingObjects", kProfilerLoading);

MonoManager* gMonoManager = nullptr;
AssemblyReloadLoadingStop gLoadingStop = nullptr;
std::atomic<NativePluginFileFinder> gPluginFileFinder{nullptr};

// Mode bits of messages that carry no managed stack, and of messages whose file and line stay.
const int kNoScriptStacktraceMode = 0x40000;
const int kNoSourcePositionMode = 0x4000;

void AddMonoManagerRegistration(void*)
{
    AddCoreClassRegistration(&MonoManager::RegisterClassCallbacks);
}

InitCleanupRegistration gMonoManagerRegistration(AddMonoManagerRegistration, nullptr);

// The first folder the runtime searches for assemblies is the data folder's "Managed".
TolvaStr RuntimeManagedFolder()
{
    const std::vector<TolvaStr>& folders = GetPlatformAssemblyFolders();
    return folders.empty() ? TolvaStr() : folders.front();
}

TolvaStr ChooseNativeLibraryFolder(const TolvaStr& dataFolder)
{
    return ChooseArchitectureFolder(AppendPathComponent(dataFolder, "Mono"));
}

// The runtime keeps the text it is handed; each file found is kept for the run.
const char* FindNativePluginFile(const char* name)
{
    const NativePluginFileFinder finder = gPluginFileFinder.load();
    if (finder == nullptr || name == nullptr)
        return nullptr;
    const TolvaStr path = finder(name);
    if (path.empty())
        return nullptr;
    static std::mutex mutex;
    static std::set<std::string> files;
    std::lock_guard<std::mutex> lock(mutex);
    return files.insert(path.c_str()).first->c_str();
}

void* FallbackLoad(const char* name, int, char** error, void*)
{
    if (name == nullptr || !IsPlainLibraryName(name) || gMonoManager == nullptr)
        return nullptr;
    TolvaStr lastTried;
    for (const TolvaStr& file : CandidateLibraryFileNames(name))
    {
        lastTried = AppendPathComponent(gMonoManager->GetNativeLibraryFolder(), file);
        if (void* handle = dlopen(lastTried.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    if (error != nullptr)
        printf_console("Fallback handler could not load library %s\n", lastTried.c_str());
    return nullptr;
}

void* FallbackSymbol(void* handle, const char* name, char** error, void*)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr && error != nullptr)
        printf_console("Fallback handler could not load symbol %s\n", name);
    return symbol;
}

void* FallbackClose(void* handle, void*)
{
    dlclose(handle);
    return nullptr;
}

MonoImage* ResolveAssemblyForManager(const char* assemblyName)
{
    return gMonoManager != nullptr ? gMonoManager->GetAssemblies().GetImageForAssemblyName(assemblyName)
                                   : FindLoadedAssemblyImage(assemblyName);
}

mono_bool PlatformAssemblyCallback(const char* path)
{
    return MonoManager::IsPlatformAssembly(path) ? 1 : 0;
}
}

void SetAssemblyReloadLoadingStop(AssemblyReloadLoadingStop stop)
{
    gLoadingStop = stop;
}

void SetNativePluginFileFinder(NativePluginFileFinder finder)
{
    gPluginFileFinder.store(finder);
}

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
    , m_Assemblies(RuntimeManagedFolder())
    , m_NativeLibraryFolder(ChooseNativeLibraryFolder(DeleteLastPathNameComponent(RuntimeManagedFolder())))
{
    gMonoManager = this;
    SetScriptingAssemblyResolver(ResolveAssemblyForManager);
    // A game's own plug-ins are looked for first, then the native-library folder.
    mono_set_find_plugin_callback(FindNativePluginFile);
    // Registered once for the process and never unregistered: the runtime's unregistering leaves
    // its list pointing at the freed handler. Without a manager the fallback loads nothing.
    static MonoDlFallbackHandler* const fallback = mono_dl_fallback_register(FallbackLoad, FallbackSymbol, FallbackClose, nullptr);
    (void)fallback;
    CleanupClassIDMaps();
}

MonoManager::~MonoManager()
{
    if (gMonoManager == this)
    {
        SetScriptingAssemblyResolver(nullptr);
        gMonoManager = nullptr;
    }
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ScriptingManager::AwakeFromLoad(mode);
    ReloadAssembly();
    SetLogPreprocessHook(ExtractManagedStackTraceForLog);
}

void MonoManager::MainThreadCleanup()
{
    if (gMonoManager == this)
        SetLogPreprocessHook(nullptr);
    m_ClassIDToVTable.clear();
    ScriptingManager::MainThreadCleanup();
}

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    ScriptingManager::Transfer(transfer);
    transfer.SetVersion(2);

    std::set<int>& runtimeScripts = GetMonoScriptManager().GetRuntimeScripts();
    std::set<PPtr<MonoScript>> scripts;
    for (int instanceID : runtimeScripts)
        scripts.insert(PPtr<MonoScript>(instanceID));
    transfer.Transfer(scripts, "m_Scripts");
    if (!transfer.IsWriting())
    {
        runtimeScripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            runtimeScripts.insert(script.GetInstanceID());
    }

    std::vector<TolvaStr>& names = m_Assemblies.GetAssemblyNames();
    transfer.Transfer(names, "m_AssemblyNames");
    if constexpr (std::is_same<TransferFunction, SafeBinaryRead>::value)
    {
        // Version 1 kept the system assemblies first and the script assemblies apart.
        if (transfer.IsOldVersion(1))
        {
            if (names.size() > 1)
            {
                names[0] = "TolvaEngine.dll";
                names[1] = "";
            }
            std::set<TolvaStr> customDlls;
            transfer.Transfer(customDlls, "m_CustomDlls");
            for (const TolvaStr& name : customDlls)
            {
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        }
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager::AssemblyLoadFailure MonoManager::ReloadAssembly()
{
    DomainReloadingData data;
    const AssemblyLoadFailure begin = BeginReloadAssembly(data);
    if (begin == kEngineAssemblyFailed)
        return begin;
    return EndReloadAssembly(data, m_Assemblies.GetAvailableDllAssemblyMask());
}

MonoManager::AssemblyLoadFailure MonoManager::BeginReloadAssembly(DomainReloadingData& data)
{
    printf_console("Begin MonoManager ReloadAssembly\n");
    if (gLoadingStop != nullptr)
        gLoadingStop();
    data.startTicks = GetHighResolutionTicks();
    if (m_Assemblies.HasAnyImage())
        ErrorString("Reload Assembly may not be called multiple times in the player");

    Object::FindInstanceIDsOfType(kMonoBehaviourClassID, data.behaviours);
    {
        ProfilerAutoSample sample(&kSerializeBackupsMarker);
        for (int instanceID : data.behaviours)
        {
            MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
            if (behaviour == nullptr)
                continue;
            if (behaviour->GetInstance() != nullptr)
            {
                data.backups.emplace_back(instanceID);
                WriteObjectToBytes(*behaviour, data.backups.back().bytes, kNoTransferInstructionFlags);
            }
            behaviour->ReleaseInstanceForReload();
        }
    }
    {
        ProfilerAutoSample sample(&kReleaseScriptingObjectsMarker);
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(0, objects);
        for (Object* object : objects)
        {
            if (object->GetCachedScriptingObject() != nullptr)
                object->SetCachedScriptingObject(nullptr);
        }
    }

    GetCommonClasses().Clear();
    ClearMonoProfilerMethodCache();

    m_Assemblies.UnloadScriptAssemblies();
    m_Assemblies.UnloadSystemAssemblies();

    mono_security_set_core_clr_platform_callback(PlatformAssemblyCallback);
    mono_security_set_mode(0);
    mono_verifier_set_mode(0);
    mono_tolva_socket_security_enabled_set(0);
    ResetMonoProfilerEvents();

    bool failed;
    {
        ProfilerAutoSample sample(&kLoadAssembliesMarker);
        failed = m_Assemblies.LoadAssemblies(MonoScriptAssemblies::GetSystemAssemblyMask(true));
    }
    {
        ProfilerAutoSample sample(&kGarbageCollectMarker);
        CollectManagedGarbage(mono_gc_max_generation());
    }
    if (failed)
    {
        m_Assemblies.UnloadSystemAssemblies();
        CleanupClassIDMaps();
        return kEngineAssemblyFailed;
    }
    return kAssemblyLoadSucceeded;
}

MonoManager::AssemblyLoadFailure MonoManager::EndReloadAssembly(const DomainReloadingData& data,
                                                                const std::vector<bool>& mask)
{
    bool failed;
    {
        ProfilerAutoSample sample(&kLoadAssembliesMarker);
        failed = m_Assemblies.LoadAssemblies(mask);
    }
    {
        ProfilerAutoSample sample(&kRebuildMarker);
        RebuildCommonMonoClasses();
        RebuildClassIDToScriptingClass();
    }
    // The behaviours that lived through the load get their instances and fields back.
    for (const BehaviourBackup& backup : data.backups)
    {
        Object* object = Object::IDToPointer(backup.instanceID);
        if (object != nullptr && object->IsDerivedFrom(kMonoBehaviourClassID))
            static_cast<MonoBehaviour*>(object)->RestoreInstanceAfterReload(backup.bytes);
    }
    if (Object::FindAnyObjectOfType(kMonoBehaviourClassID))
        ErrorString("Object::FindAnyObjectOfType<MonoBehaviour> ()");
    if (Object::FindAnyObjectOfType(kMonoScriptClassID))
        ErrorString("Object::FindAnyObjectOfType<MonoScript> ()");

    GlobalCallbacks::Get().assembliesReloaded.Invoke();

    const uint64_t elapsed = TicksToNanoseconds(GetHighResolutionTicks() - data.startTicks);
    printf_console("- Completed reload, in %6.3f seconds\n", static_cast<double>(elapsed) * 1e-9);
    return failed ? kScriptAssembliesFailed : kAssemblyLoadSucceeded;
}

void MonoManager::RebuildCommonMonoClasses()
{
    GetCommonClasses().Fill();

    const ScriptingMethodMono setProjectFolder = GetCoreScriptingClasses().setProjectFolder;
    if (scripting_method_is_empty(setProjectFolder))
        return;
    TolvaStr folder = GetOrCreateVirtualFileSystem().GetCurrentDirectory();
    if (!folder.empty())
        folder += '/';
    void* arguments[] = {scripting_string_new(folder.c_str())};
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedMethodProfiled(setProjectFolder, nullptr, arguments, &exception, nullptr);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_ClassIDToVTable.assign(static_cast<size_t>(GetClassIDTableSize()), nullptr);
    MonoDomain* domain = mono_domain_get();
    for (int classID = 0; classID < GetClassIDTableSize(); ++classID)
    {
        if (ScriptingClassPtr klass = ClassIDToScriptingClass(classID))
            m_ClassIDToVTable[classID] = mono_class_vtable(domain, klass);
    }
}

void MonoManager::CleanupClassIDMaps()
{
    ClearClassIDTables();
    m_ClassIDToVTable.clear();
    CommonScriptingClasses& common = GetCommonClasses();
    std::memset(static_cast<void*>(&common), 0, sizeof(common));
}

ScriptingObjectPtr MonoManager::CreateObjectForClassID(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToVTable.size() || m_ClassIDToVTable[classID] == nullptr)
        return nullptr;
    return mono_object_new_alloc_specific(m_ClassIDToVTable[classID]);
}

ScriptingClassPtr MonoManager::GetMonoClassWithAssemblyName(const char* name, const char* nameSpace,
                                                            const char* assemblyName) const
{
    return m_Assemblies.GetMonoClassWithAssemblyName(name, nameSpace, assemblyName);
}

bool MonoManager::IsPlatformAssembly(const char* path)
{
    TolvaStr folder = path != nullptr ? path : "";
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    folder = DeleteLastPathNameComponent(folder);
    if (!folder.empty())
        folder = MakeAbsolutePath(folder);
    const std::vector<TolvaStr>& platformFolders = GetPlatformAssemblyFolders();
    const bool found = std::find(platformFolders.begin(), platformFolders.end(), folder) != platformFolders.end();
    printf_console(found ? "Platform assembly: %s (this message is harmless)\n"
                         : "Non platform assembly: %s (this message is harmless)\n",
                   path != nullptr ? path : "");
    return found;
}

MonoManager* GetMonoManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kMonoManager);
    return manager != nullptr && manager->IsDerivedFrom(MonoManager::GetClassIDStatic()) ? static_cast<MonoManager*>(manager)
                                                                                      : nullptr;
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

void ExtractManagedStackTraceForLog(TolvaStr&, TolvaStr& strippedStacktrace, TolvaStr& stacktrace, int, TolvaStr& file,
                                    int* line, int mode, int)
{
    if (!Thread::CurrentThreadIsMainThread() || mono_thread_current() == nullptr || mono_method_get_last_managed() == nullptr ||
        (mode & kNoScriptStacktraceMode) != 0)
        return;
    const ScriptingMethodMono extract = GetCoreScriptingClasses().extractStackTrace;
    if (scripting_method_is_empty(extract))
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr trace = InvokeManagedMethodProfiled(extract, nullptr, nullptr, &exception, nullptr);
    if (exception != nullptr)
    {
        printf_console("Failed to extract mono stacktrace from Log message\n");
        return;
    }
    stacktrace = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(trace));
    if (stacktrace.empty())
        return;
    const TolvaStr loggedFile = file;
    const int loggedLine = *line;
    ExtractFileAndLineFromStackTrace(stacktrace, *line, file);
    if ((mode & kNoSourcePositionMode) == 0)
        stacktrace = Format("%s\n[%s line %d]", stacktrace.c_str(), loggedFile.c_str(), loggedLine);
    PostprocessManagedStackTrace(stacktrace, strippedStacktrace);
}
