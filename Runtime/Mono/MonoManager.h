#pragma once

// The scripting manager of the player: the engine's and the game's managed assemblies from the
// data folder's "Managed", their load cycle, the class tables and common classes rebuilt after
// every load, the per-domain class vtables for fast creation by class ID, and the runtime's
// native-library fallback. Main thread only.

#include "Runtime/Mono/MonoScriptAssemblies.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <list>
#include <vector>

// One load cycle: the MonoBehaviour instance IDs alive when it began, the stored fields of those
// with an instance, and when it began.
// The stored form of a behaviour's fields, kept while the assemblies load again.
struct BehaviourBackup
{
    explicit BehaviourBackup(int id) : instanceID(id), bytes(kMemMono) {}

    int                    instanceID;
    dynamic_array<uint8_t> bytes;
};

struct DomainReloadingData
{
    dynamic_array<int>         behaviours;
    std::list<BehaviourBackup> backups;     // the behaviours that had a managed instance
    uint64_t                   startTicks = 0;
};

// The loading code's step before the assemblies load: its asynchronous operations finish and its
// thread stops. Null (the default): nothing loads asynchronously.
typedef void (*AssemblyReloadLoadingStop)();
void SetAssemblyReloadLoadingStop(AssemblyReloadLoadingStop stop);

// The player's native plug-in table: the file a script's native import of a plug-in name loads,
// empty when the game has none of that name. Null (the default): scripts find plug-ins only
// where the runtime itself looks and in the native-library folder.
typedef TolvaStr (*NativePluginFileFinder)(const TolvaStr& name);
void SetNativePluginFileFinder(NativePluginFileFinder finder);

class MonoManager : public ScriptingManager
{
    TOLVA_DECLARE_OBJECT_CLASS(MonoManager, ScriptingManager, 116, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum AssemblyLoadFailure
    {
        kAssemblyLoadSucceeded = 0,
        kScriptAssembliesFailed = 1,   // at least one script assembly did not load
        kEngineAssemblyFailed = 2      // a system assembly did not load
    };

    // Produced when the global game managers load. Its "Managed" folder is the first assembly
    // folder the runtime started with, and its data folder the one that holds "Managed"; it
    // becomes the process's scripting manager, and the runtime's native-library fallback serves it.
    MonoManager(MemLabelId label, ObjectCreationMode mode);

    // Loads the assemblies (one complete cycle), then adds managed stack traces to log messages.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Stops adding managed stack traces and leaves the manager context.
    void MainThreadCleanup() override;

    // Version 2: "m_Scripts" (the runtime scripts), "m_AssemblyNames". A version 1 file read with
    // its type tree also names the script assemblies in "m_CustomDlls".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MonoScriptAssemblies&       GetAssemblies()                 { return m_Assemblies; }
    const MonoScriptAssemblies& GetAssemblies() const           { return m_Assemblies; }
    MonoImage*                  GetEngineImage() const          { return m_Assemblies.GetEngineImage(); }

    // One complete load cycle: begin, then end with the script assemblies found in "Managed".
    AssemblyLoadFailure ReloadAssembly();
    // Drops the previous cycle's tables and images and loads the engine's assembly.
    AssemblyLoadFailure BeginReloadAssembly(DomainReloadingData& data);
    // Loads the masked assemblies, rebuilds the tables and tells the reload callbacks.
    AssemblyLoadFailure EndReloadAssembly(const DomainReloadingData& data, const std::vector<bool>& mask);

    // Fills the common scripting classes and hands the project folder to the managed stack traces.
    void                RebuildCommonMonoClasses();
    // The base's tables, then the vtable of every mapped class in the current domain.
    void                RebuildClassIDToScriptingClass() override;
    // Empties the tables, the vtables and the common scripting classes.
    void                CleanupClassIDMaps();

    // A new managed object of the class mapped to the class ID, from its vtable, no constructor
    // run; null when the class ID maps to none.
    ScriptingObjectPtr  CreateObjectForClassID(int classID) const override;
    // The class from the image of our assembly of that file name, else of one the runtime loaded.
    ScriptingClassPtr   GetMonoClassWithAssemblyName(const char* name, const char* nameSpace,
                                                     const char* assemblyName) const override;
    int                 GetAssemblyIndexFromImage(MonoImage* image) const override { return m_Assemblies.GetAssemblyIndexFromImage(image); }

    // The folder the runtime's native libraries are looked up in: "Mono/x86_64", else "Mono/x86",
    // else "Mono" of the data folder.
    const TolvaStr&     GetNativeLibraryFolder() const          { return m_NativeLibraryFolder; }

    // Whether the assembly at path lies in one of the runtime's search folders (the platform's
    // own assemblies); prints which it is.
    static bool         IsPlatformAssembly(const char* path);

protected:
    ~MonoManager() override;

private:
    MonoScriptAssemblies     m_Assemblies;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    TolvaStr                 m_NativeLibraryFolder;
};

// The scripting manager of the manager context; null while none exists.
MonoManager* GetMonoManagerPtr();
MonoManager& GetMonoManager();

// The stack-trace preprocessor of the log while the manager exists: a message logged on the main
// thread from inside managed code gets the managed stack, and its file and line become those of
// the first usable managed frame.
void ExtractManagedStackTraceForLog(TolvaStr& message, TolvaStr& strippedStacktrace, TolvaStr& stacktrace, int errorNum,
                                    TolvaStr& file, int* line, int mode, int instanceID);
