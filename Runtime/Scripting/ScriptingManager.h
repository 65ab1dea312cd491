#pragma once

// The tables that tie the engine's class registry to managed classes: class ID to managed class,
// managed class back to class ID, and the common scripting classes. Rebuilt on the main thread
// after every load of the assemblies; read by bindings, wrappers and script components.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class MonoScript;
struct MonoScriptCache;

// Class IDs of managed classes that stand for message argument types and have no engine class.
enum
{
    kScriptingPseudoClassInt32 = 100000,
    kScriptingPseudoClassBoolean = 100001,
    kScriptingPseudoClassFloat = 100002,
    kScriptingPseudoClassAnyObject = 100003,
    kScriptingPseudoClassCollision = 100004,
    kScriptingPseudoClassCollision2D = 100007
};

// The set of runtime scripts: the instance IDs of the MonoScript assets the game knows, searched
// by class and by class name; IDs whose objects are gone are dropped during searches.
class MonoScriptManager
{
public:
    void        RegisterRuntimeScript(MonoScript* script);             // 0 for null
    // The first script whose class is klass; null when none.
    MonoScript* FindRuntimeScript(ScriptingClassPtr klass);
    // The first script whose class name equals name exactly; null when none.
    MonoScript* FindRuntimeScriptByName(const char* name);

    std::set<int>&       GetRuntimeScripts()                            { return m_RuntimeScripts; }
    const std::set<int>& GetRuntimeScripts() const                      { return m_RuntimeScripts; }

private:
    template<class Match>
    MonoScript* FindFirst(Match match);

    std::set<int> m_RuntimeScripts;
};

// The backend-neutral base of the scripting manager, a global game manager in the manager
// context's scripting slot.
class ScriptingManager : public GlobalGameManager
{
public:
    // Stores itself in the manager context's scripting slot.
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);

    // The managed class of a class ID below the table's size (null where none maps).
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const   { return m_ClassIDToClass[classID]; }
    ScriptingClassPtr ScriptingClassForClassID(int classID) const  { return m_ClassIDToClass[classID]; }
    int               GetClassIDTableSize() const                 { return static_cast<int>(m_ClassIDToClass.size()); }
    // The class ID a managed class mirrors exactly (binary search); -1 when none.
    int               ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    // Appends (class, class ID) for a non-null class; used for the pseudo class IDs.
    void              AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClassPtr klass);
    // A new managed object of the class without a constructor run; null for a null class.
    ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass) const;
    // A new managed object of the class mapped to the class ID, no constructor run; null when the
    // class ID maps to none.
    virtual ScriptingObjectPtr CreateObjectForClassID(int classID) const;
    // The class of that name and namespace in the assembly of that file name; null when none.
    virtual ScriptingClassPtr GetMonoClassWithAssemblyName(const char* name, const char* nameSpace,
                                                           const char* assemblyName) const;

    // Script caches by the hash of their class key. Caches are built and registered on loading
    // threads too, so the registry has a lock; a thread that looks a cache up and retains it holds
    // GetScriptCacheMutex() across both (the lock is re-entrant).
    // Stores the cache under its hash unless a cache is stored there.
    void              RegisterScriptCache(MonoScriptCache* cache);
    MonoScriptCache*  GetMonoScriptCache(uint32_t key) const;          // null when none
    MonoScriptCache*  GetMonoScriptCache(const char* classKey) const;  // by the key's hash
    // Drops one reference of the cache under the registry's lock; when the registered cache is
    // left with only the registry's reference, it leaves the registry and loses that one too.
    // Returns the references left (0: the caller frees the cache).
    int               ReleaseScriptCacheReference(MonoScriptCache* cache);
    // Appends every registered cache in key order.
    void              GetAllMonoScriptCaches(dynamic_array<MonoScriptCache*>& caches) const;
    Mutex&            GetScriptCacheMutex() const                      { return m_ScriptCachesMutex; }

    MonoScriptManager&       GetMonoScriptManager()                    { return m_RuntimeScripts; }
    const MonoScriptManager& GetMonoScriptManager() const              { return m_RuntimeScripts; }

    // Rebuilds both tables from the class registry and the engine's assembly.
    virtual void      RebuildClassIDToScriptingClass();
    virtual bool      IsTrustedToken(int token) const              { (void)token; return false; }
    // The index of the loaded assembly whose image this is; -1 when none of ours.
    virtual int       GetAssemblyIndexFromImage(MonoImage* image) const { (void)image; return -1; }

    CommonScriptingClasses&       GetCommonClasses()               { return m_CommonClasses; }
    const CommonScriptingClasses& GetCommonClasses() const         { return m_CommonClasses; }

protected:
    ~ScriptingManager() override;                    // leaves the scripting slot when it holds this

    // Empties both tables.
    void              ClearClassIDTables();

private:
    MonoScriptManager                               m_RuntimeScripts;
    CommonScriptingClasses                          m_CommonClasses;
    std::vector<ScriptingClassPtr>                  m_ClassIDToClass;
    std::vector<std::pair<ScriptingClassPtr, int>>  m_ClassToClassID;   // sorted by class pointer
    std::map<uint32_t, MonoScriptCache*>            m_ScriptCaches;     // under m_ScriptCachesMutex
    mutable Mutex                                   m_ScriptCachesMutex;
};

// The scripting manager of the manager context; null while none exists.
ScriptingManager* GetScriptingManagerPtr();
// The managed class of a registered class ID, through the scripting manager.
ScriptingClassPtr ClassIDToScriptingClass(int classID);
