/*
 * Keeps two lookup tables over loaded asset bundles, a vector sorted by bundle name and a map
 * keyed by scene name, and uses the first to extend preload lists. Registering and unregistering
 * change the tables under the exclusive lock, while lookups and the expansion of a preload list
 * hold the shared one. Methods ending in Locked take no lock, so their caller must already hold
 * it. Collecting gathers IDs under the lock, then looks up their file positions and sorts them
 * after releasing it. The tables hold plain pointers, so a bundle must be unregistered before it
 * is destroyed.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
const int kMonoScriptClassID = 115;

AssetBundleManager* gAssetBundleManager = nullptr;

void CreateAssetBundleManager(void*)
{
    gAssetBundleManager = new AssetBundleManager();
}

void DestroyAssetBundleManager(void*)
{
    delete gAssetBundleManager;
    // Cleared so that GetAssetBundleManagerPtr answers null after the clean-up pass instead of a
    // dangling pointer.
    gAssetBundleManager = nullptr;
}

InitCleanupRegistration gAssetBundleManagerRegistration(CreateAssetBundleManager, DestroyAssetBundleManager, 1);

bool NameLess(const std::pair<ConstantString, AssetBundle*>& entry, const char* name)
{
    return std::strcmp(entry.first.c_str(), name) < 0;   // strcmp compares as unsigned bytes
}

// One ID of a preload list with where its object is stored.
struct PreloadRecord
{
    int     instanceID;
    int32_t fileIndex;
    int64_t localIdentifier;
    bool    isScript;

    // The instance ID takes no part, so records with equal positions compare as equal. A script in
    // file 3 sorts before a non-script in file 0; among non-scripts, file 0 with local identifier
    // 9 sorts before file 1 with local identifier 2.
    bool operator<(const PreloadRecord& other) const
    {
        if (isScript != other.isScript)
            return isScript;
        if (fileIndex != other.fileIndex)
            return fileIndex < other.fileIndex;
        return localIdentifier < other.localIdentifier;
    }
};

// Without a persistent manager no ID counts as a script, so a scriptsOnly collection then ends up
// empty.
bool IsScript(PersistentManager* persistent, int instanceID)
{
    return persistent != nullptr && persistent->GetSerializedClassID(instanceID) == kMonoScriptClassID;
}

PreloadRecord MakeRecord(PersistentManager* persistent, int instanceID, bool isScript)
{
    SerializedObjectIdentifier identifier;
    // An ID that has no stored location still gets a record, with a default identifier as its sort
    // position, so it is not lost from the list.
    if (persistent == nullptr || !persistent->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        identifier = SerializedObjectIdentifier();
    return PreloadRecord{instanceID, identifier.serializedFileIndex, identifier.localIdentifierInFile, isScript};
}
}

AssetBundleManager& GetAssetBundleManager()
{
    return *gAssetBundleManager;
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return gAssetBundleManager;
}

AssetBundleManager::NameTable::const_iterator AssetBundleManager::FindNameLocked(const char* name) const
{
    // The search stops at the first name not below the wanted one, so equality needs its own
    // check: with "a" and "c" in the table, "b" lands on "c".
    auto it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, NameLess);
    return it != m_BundlesByName.end() && std::strcmp(it->first.c_str(), name) == 0 ? it : m_BundlesByName.end();
}

AssetBundle* AssetBundleManager::FindBundleByNameLocked(const char* name) const
{
    auto it = FindNameLocked(name);
    return it != m_BundlesByName.end() ? it->second : nullptr;
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    std::shared_lock<std::shared_mutex> lock(m_TablesLock);
    return FindBundleByNameLocked(name);
}

AssetBundle* AssetBundleManager::FindBundleByScene(const TolvaStr& scene) const
{
    std::shared_lock<std::shared_mutex> lock(m_TablesLock);
    auto it = m_BundlesByScene.find(scene);
    return it != m_BundlesByScene.end() ? it->second : nullptr;
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle& bundle)
{
    std::vector<TolvaStr> scenes;
    bundle.GetSceneNames(scenes);
    std::unique_lock<std::shared_mutex> lock(m_TablesLock);
    const char* name = bundle.m_AssetBundleName.c_str();
    // An unnamed bundle gets no name entry, so looking up "" finds nothing, but its scenes are
    // still entered below.
    if (name[0] != '\0')
    {
        auto it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, NameLess);
        // Replacing the pointer keeps one entry per name. The bundle replaced here does not come
        // back when the newer one is unregistered.
        if (it != m_BundlesByName.end() && std::strcmp(it->first.c_str(), name) == 0)
            it->second = &bundle;
        else
            m_BundlesByName.insert(it, std::make_pair(bundle.m_AssetBundleName, &bundle));
    }
    for (const TolvaStr& scene : scenes)
        if (!m_BundlesByScene.insert(std::make_pair(scene, &bundle)).second)
            WarningString(Format("Level '%s' is already registered with another AssetBundle", scene.c_str()).c_str());
}

// Entries are looked up by the bundle's present name and scenes. Neither may change between
// registering and unregistering, or an entry pointing to this bundle would stay behind.
void AssetBundleManager::UnregisterAssetBundle(AssetBundle& bundle)
{
    std::vector<TolvaStr> scenes;
    bundle.GetSceneNames(scenes);
    std::unique_lock<std::shared_mutex> lock(m_TablesLock);
    // Only this bundle's entry goes: a newer bundle of the same name stays findable.
    auto it = FindNameLocked(bundle.m_AssetBundleName.c_str());
    if (it != m_BundlesByName.end() && it->second == &bundle)
        m_BundlesByName.erase(it);
    for (const TolvaStr& scene : scenes)
    {
        auto entry = m_BundlesByScene.find(scene);
        // A scene may belong to a bundle that registered it earlier, and that entry must survive.
        if (entry != m_BundlesByScene.end() && entry->second == &bundle)
            m_BundlesByScene.erase(entry);
    }
}

TolvaStr AssetBundleManager::GetSceneFilePath(const TolvaStr& sceneName) const
{
    std::shared_lock<std::shared_mutex> lock(m_TablesLock);
    auto it = m_BundlesByScene.find(sceneName);
    if (it == m_BundlesByScene.end())
        return TolvaStr();
    const ArchiveStorageReader* archive = it->second->m_ArchiveStorage;
    // The mount path is taken from the archive's first node, so the directory must have been read
    // and hold at least one node.
    if (archive == nullptr || !archive->IsDirectoryRead() || archive->GetNodes().empty())
        return TolvaStr();
    return AppendPathComponent(GetArchiveMountPath(archive->GetNodes()[0].path), "BuildPlayer-" + sceneName);
}

void AssetBundleManager::CollectPreloadDataWithDependencies(const std::vector<ConstantString>& dependencies,
                                                            dynamic_array<int>& ids, bool scriptsOnly) const
{
    if (ids.empty())
        return;
    PersistentManager* persistent = GetPersistentManagerPtr();
    std::vector<PreloadRecord> records;
    if (dependencies.empty())
    {
        // With no dependencies the IDs go straight into records, so duplicates survive; the set in
        // the other branch removes them.
        for (int instanceID : ids)
        {
            const bool isScript = IsScript(persistent, instanceID);
            if (!scriptsOnly || isScript)
                records.push_back(MakeRecord(persistent, instanceID, isScript));
        }
    }
    else
    {
        std::set<int> collected;
        {
            std::shared_lock<std::shared_mutex> lock(m_TablesLock);
            // Each ID is expanded once, so cycles between bundles end.
            struct Expander
            {
                const AssetBundleManager& manager;
                std::set<int>& set;
                void Expand(const std::vector<ConstantString>& names, const dynamic_array<int>& list)
                {
                    dynamic_array<int> supplied(kMemTempAlloc);
                    for (int instanceID : list)
                    {
                        if (!set.insert(instanceID).second)
                            continue;
                        for (const ConstantString& name : names)
                        {
                            // The Locked lookup is needed because this thread already holds
                            // m_TablesLock, and a std::shared_mutex must not be locked again by
                            // its owner.
                            const AssetBundle* bundle = manager.FindBundleByNameLocked(name.c_str());
                            if (bundle == nullptr || !bundle->CollectPreloadDataForInstanceID(instanceID, supplied))
                                continue;
                            // What a bundle supplies is resolved against that bundle's own
                            // dependencies, not the caller's. The nested call fills its own list,
                            // so the one it walks stays unchanged.
                            Expand(bundle->m_Dependencies, supplied);
                            supplied.clear();
                            // The first dependency, in list order, that supplies the ID wins;
                            // later ones are not asked.
                            break;
                        }
                    }
                }
            } expander{*this, collected};
            expander.Expand(dependencies, ids);
        }
        // Scripts are filtered only after the expansion, so a script reached through a non-script
        // asset is still found.
        for (int instanceID : collected)
        {
            const bool isScript = IsScript(persistent, instanceID);
            if (!scriptsOnly || isScript)
                records.push_back(MakeRecord(persistent, instanceID, isScript));
        }
    }
    std::sort(records.begin(), records.end());
    ids.clear();
    for (const PreloadRecord& record : records)
        ids.push_back(record.instanceID);
}
