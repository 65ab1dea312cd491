/*
 * Maps engine class IDs to managed classes and back, shares script caches by hash and searches the
 * runtime scripts. RebuildClassIDToScriptingClass fills both class tables: a class ID without a
 * managed class of its own borrows its nearest ancestor's, but only exact matches and pseudo IDs
 * enter the reverse table, which is sorted for ClassIDForScriptingClass to search. The constructor
 * publishes the manager in a context slot, from which the free functions fetch it. The cache
 * registry works under a mutex; the class tables have no lock.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstring>

namespace
{
const char kEngineAssembly[] = "TolvaEngine.dll";
const char* const kEngineNamespaces[] = {"TolvaEngine", "TolvaEngine.Audio", "TolvaEngine.Experimental.Director"};

// The engine assembly's class of that name in the first namespace that has one.
ScriptingClassPtr FindEngineClass(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    for (const char* nameSpace : kEngineNamespaces)
    {
        if (ScriptingClassPtr klass = scripting_class_from_fullname(kEngineAssembly, nameSpace, name))
            return klass;
    }
    return nullptr;
}

// The managed class of the nearest engine ancestor that has one deriving from the managed Object.
ScriptingClassPtr FindAncestorClass(int classID, ScriptingClassPtr engineObject)
{
    if (classID == 0 || engineObject == nullptr)
        return nullptr;
    int ancestor = classID;
    // The class itself is not retried, since the caller has already looked for its exact match.
    // Testing for 0 at the end lets the root have its turn: for a chain 5, 3, 0 the loop tries 3,
    // then 0, then gives up.
    do
    {
        ancestor = Object::GetSuperClassID(ancestor);
        ScriptingClassPtr klass = FindEngineClass(Object::ClassIDToString(ancestor));
        if (klass != nullptr && scripting_class_is_subclass_of(klass, engineObject))
            return klass;
    } while (ancestor != 0);
    return nullptr;
}
}

// Walks the set in ascending instance ID order, so the first match is the one with the lowest ID.
// A search may load objects that are not in memory, and it prunes only the IDs it reaches before a
// match.
template<class Match>
MonoScript* MonoScriptManager::FindFirst(Match match)
{
    for (auto it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        Object* object = *it != 0 ? Object::IDToPointer(*it) : nullptr;
        if (object == nullptr && *it != 0)
            object = ReadObjectFromPersistentManager(*it);
        if (object == nullptr)
        {
            // erase returns the next position, which is why the loop header does not advance; the
            // 0 registered for a null script ends here as well.
            it = m_RuntimeScripts.erase(it);
            continue;
        }
        if (object->IsDerivedFrom(MonoScript::GetClassIDStatic()))
        {
            MonoScript* script = static_cast<MonoScript*>(object);
            if (match(*script))
                return script;
        }
        ++it;
    }
    return nullptr;
}

void MonoScriptManager::RegisterRuntimeScript(MonoScript* script)
{
    m_RuntimeScripts.insert(script != nullptr ? script->GetInstanceID() : 0);
}

MonoScript* MonoScriptManager::FindRuntimeScript(ScriptingClassPtr klass)
{
    // A null klass is not refused: it matches the first script whose GetClass gives null.
    return FindFirst([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoScriptManager::FindRuntimeScriptByName(const char* name)
{
    const TolvaStr wanted(name != nullptr ? name : "");
    return FindFirst([&wanted](MonoScript& script) { return script.GetScriptClassName() == wanted; });
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    // Null classes are skipped by AddOutOfHierarchyClassIDToScriptingClass, so a rebuild before
    // the common classes are filled adds no entry for them.
    std::memset(static_cast<void*>(&m_CommonClasses), 0, sizeof(m_CommonClasses));
    SetManagerPtrInContext(ManagerContext::kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // The slot may already hold a newer manager, which must stay when this older one goes.
    if (GetManagerFromContext(ManagerContext::kMonoManager) == this)
        SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
}

ScriptingManager* GetScriptingManagerPtr()
{
    // Only scripting managers are stored in this slot.
    return static_cast<ScriptingManager*>(GetManagerFromContext(ManagerContext::kMonoManager));
}

ScriptingClassPtr ClassIDToScriptingClass(int classID)
{
    // Needs an existing manager and a class ID from 0 to below the table's size, as the table is
    // indexed directly.
    return GetScriptingManagerPtr()->ClassIDToScriptingClass(classID);
}

ScriptingObjectPtr ScriptingManager::CreateObjectForClassID(int classID) const
{
    // The lookup below does not test its index. With 5 as the largest registered ID the table has
    // 6 slots, so -1 and 6 stop here, while an empty slot yields a null class that CreateInstance
    // turns into null.
    if (classID < 0 || classID >= GetClassIDTableSize())
        return nullptr;
    return CreateInstance(ClassIDToScriptingClass(classID));
}

ScriptingClassPtr ScriptingManager::GetMonoClassWithAssemblyName(const char* name, const char* nameSpace,
                                                                 const char* assemblyName) const
{
    return scripting_class_from_fullname(assemblyName, nameSpace, name);
}

void ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCachesMutex);
    // operator[] creates a null entry for a new hash, so null means the place is free. The first
    // cache keeps it; a later one with the same hash stays unregistered. No reference is added
    // here, so the one dropped on the registry's behalf must be counted elsewhere.
    MonoScriptCache*& entry = m_ScriptCaches[cache->hash];
    if (entry == nullptr)
        entry = cache;
}

MonoScriptCache* ScriptingManager::GetMonoScriptCache(uint32_t key) const
{
    Mutex::AutoLock lock(m_ScriptCachesMutex);
    const auto found = m_ScriptCaches.find(key);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

MonoScriptCache* ScriptingManager::GetMonoScriptCache(const char* classKey) const
{
    return GetMonoScriptCache(HashScriptClassKey(classKey));
}

int ScriptingManager::ReleaseScriptCacheReference(MonoScriptCache* cache)
{
    // The drop and the registry's decision happen together, so that no other thread sees the
    // cache between them.
    Mutex::AutoLock lock(m_ScriptCachesMutex);
    int remaining = cache->DropReference();
    // For a registered cache the last reference is the registry's. Going from 3 to 2 changes
    // nothing more; going from 2 to 1 removes the entry and drops to 0, which tells the caller to
    // free it.
    if (remaining != 1)
        return remaining;
    const auto found = m_ScriptCaches.find(cache->hash);
    // A cache made while no manager existed was never registered.
    if (found == m_ScriptCaches.end() || found->second != cache)
        return remaining;
    m_ScriptCaches.erase(found);
    return cache->DropReference();
}

void ScriptingManager::GetAllMonoScriptCaches(dynamic_array<MonoScriptCache*>& caches) const
{
    Mutex::AutoLock lock(m_ScriptCachesMutex);
    // The pointers are copied without taking references, so the lock protects the copying but not
    // later use.
    caches.reserve(caches.size() + m_ScriptCaches.size());
    for (const auto& entry : m_ScriptCaches)
        caches.push_back(entry.second);
}

int ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    // lower_bound gives the first entry not below klass, which may be another class or the end,
    // hence both tests afterwards. The table must be sorted by the same std::less, which orders
    // unrelated pointers consistently.
    const auto found = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass,
                                        [](const std::pair<ScriptingClassPtr, int>& entry, ScriptingClassPtr key) {
                                            return std::less<ScriptingClassPtr>()(entry.first, key);
                                        });
    return found != m_ClassToClassID.end() && found->first == klass ? found->second : -1;
}

void ScriptingManager::AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClassPtr klass)
{
    // Appending breaks the sorted order, so a sort must follow before the next
    // ClassIDForScriptingClass.
    if (klass != nullptr)
        m_ClassToClassID.emplace_back(klass, classID);
}

ScriptingObjectPtr ScriptingManager::CreateInstance(ScriptingClassPtr klass) const
{
    return klass != nullptr ? scripting_object_new(klass) : nullptr;
}

void ScriptingManager::ClearClassIDTables()
{
    m_ClassIDToClass.clear();
    m_ClassToClassID.clear();
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<int> classIDs;
    Object::FindAllDerivedClasses(0, classIDs, false);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);
    // The table is indexed by class ID, so IDs 1, 4 and 9 need 10 slots, with the gaps left null.
    // Without any IDs it stays empty and the range test in CreateObjectForClassID refuses
    // everything.
    m_ClassIDToClass.assign(classIDs.empty() ? 0 : static_cast<size_t>(largest) + 1, nullptr);
    m_ClassToClassID.clear();

    ScriptingClassPtr engineObject = scripting_class_from_fullname(kEngineAssembly, "TolvaEngine", "Object");
    for (int classID : classIDs)
    {
        ScriptingClassPtr exact = FindEngineClass(Object::ClassIDToString(classID));
        // A borrowed class is not added to the reverse table, so looking that class up gives the
        // ancestor's ID and not this one.
        m_ClassIDToClass[classID] = exact != nullptr ? exact : FindAncestorClass(classID, engineObject);
        if (exact != nullptr && engineObject != nullptr && scripting_class_is_subclass_of(exact, engineObject))
        {
            m_ClassToClassID.emplace_back(exact, classID);
            scripting_class_set_class_id(exact, classID, Object::IsClassIDSealed(classID));
        }
    }

    // Pseudo IDs go into the reverse table only; the forward one is sized by the registry's IDs
    // alone.
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingPseudoClassCollision, FindEngineClass("Collision"));
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingPseudoClassCollision2D, FindEngineClass("Collision2D"));
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingPseudoClassBoolean, m_CommonClasses.boolean);
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingPseudoClassInt32, m_CommonClasses.int32);
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingPseudoClassFloat, m_CommonClasses.floatSingle);

    // Stability matters for the duplicates removed next: equal classes keep their order of
    // insertion and the first survives. If one class were entered with 7 and then with 100004, 7
    // would remain, so registry IDs win over pseudo IDs.
    std::stable_sort(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                     [](const std::pair<ScriptingClassPtr, int>& a, const std::pair<ScriptingClassPtr, int>& b) {
                         return std::less<ScriptingClassPtr>()(a.first, b.first);
                     });
    m_ClassToClassID.erase(std::unique(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                                       [](const std::pair<ScriptingClassPtr, int>& a, const std::pair<ScriptingClassPtr, int>& b) {
                                           return a.first == b.first;
                                       }),
                           m_ClassToClassID.end());
}
