#pragma once

// The managed assemblies of the player: the file names (relative to the data folder's "Managed")
// and the loaded image of each. Index 0 is the engine's assembly, index 1 a second system slot
// that stays empty in the player, indexes from 2 the game's script assemblies. The scripting
// manager holds one and runs its load cycle through it. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

class MonoScriptAssemblies
{
public:
    enum { kEngineAssemblyIndex = 0, kSystemAssemblyCount = 2 };

    // The folder the names are relative to (the data folder's "Managed").
    explicit MonoScriptAssemblies(const TolvaStr& managedFolder);

    std::vector<TolvaStr>&       GetAssemblyNames()              { return m_AssemblyNames; }
    const std::vector<TolvaStr>& GetAssemblyNames() const        { return m_AssemblyNames; }
    int           GetAssemblyCount() const                       { return static_cast<int>(m_AssemblyNames.size()); }

    // Bit 0 set, bit 1 clear, bit i (from 2) set when a file of that name is in the folder.
    std::vector<bool> GetAvailableDllAssemblyMask() const;
    // Two bits: bit 0 = load, bit 1 clear.
    static std::vector<bool> GetSystemAssemblyMask(bool load);

    // Loads the assemblies whose bit is set (bits beyond the names are ignored) and forgets those
    // whose bit is clear; an already loaded system assembly is kept. After a fresh load of the
    // engine's assembly, runs TolvaEngine.ClassLibraryInitializer.Init when it exists. True when
    // something failed ("Loading script assembly "<path>" failed!" for each).
    bool          LoadAssemblies(const std::vector<bool>& mask, int contextInstanceID = 0);
    void          UnloadSystemAssemblies();                      // images 0 and 1 forgotten
    void          UnloadScriptAssemblies();                      // images from 2 forgotten
    bool          HasAnyImage() const;

    // "Managed" joined with the name; empty for a name that is not a plain file name inside it.
    TolvaStr      GetAssemblyPath(int index) const;
    MonoImage*    GetEngineImage() const;                        // null when not loaded
    MonoAssembly* GetAssembly(int index) const;                  // null out of range or not loaded
    int           GetAssemblyIndexFromImage(MonoImage* image) const;          // -1 when not ours
    int           GetAssemblyIndexFromAssemblyName(const TolvaStr& name) const; // exact name, -1 when absent
    TolvaStr      GetAssemblyName(int index) const;              // "" when that image is not loaded
    TolvaStr      GetAssemblyIdentifierFromImage(MonoImage* image) const;
    // The path, absolute with "/" separators, names one of the script assemblies (from 2).
    bool          IsThisFileAnAssemblyThatCouldChange(const TolvaStr& path) const;

    // From the core library, else from the loaded images in index order; null when none.
    ScriptingClassPtr GetMonoClass(const char* name, const char* nameSpace) const;
    // First match ignoring case among the loaded images.
    ScriptingClassPtr GetMonoClassCaseInsensitive(const char* name, const char* nameSpace) const;
    // From the engine's image only; logs "Mono Class %s couldn't be found! ..." unless optional.
    ScriptingClassPtr GetBuiltinMonoClass(const char* name, const char* nameSpace = "TolvaEngine", bool optional = false) const;
    // The image of an assembly file name: "mscorlib.dll" is the core library, one of our names
    // its loaded image, else an assembly the runtime already loaded; null when none.
    MonoImage*        GetImageForAssemblyName(const char* assemblyName) const;
    ScriptingClassPtr GetMonoClassWithAssemblyName(const char* name, const char* nameSpace, const char* assemblyName) const;

private:
    TolvaStr                m_ManagedFolder;
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<TolvaStr>   m_AssemblyNames;
};
