/*
 * Answers lookups in a bundle's tables and loads assets through them. A path or name becomes a
 * range of entries; an entry's slice of the preload table gives instance IDs, to which the
 * asset-bundle manager adds what the dependencies call for. The Collect methods stop at that list,
 * while the loading methods also read the listed objects that are not yet in memory. The name
 * index holds copies of the container's entries, so it has to be rebuilt whenever the container
 * changes.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ConstantStringTransfer.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddAssetBundleRegistration(void*)
{
    AddCoreClassRegistration(&AssetBundle::RegisterClassCallbacks);
}

InitCleanupRegistration gAssetBundleRegistration(AddAssetBundleRegistration, nullptr);

// The text after the last "/" (the whole path without one).
TolvaStr LastComponent(const TolvaStr& path)
{
    const size_t slash = path.rfind('/');
    return slash == TolvaStr::npos ? path : path.substr(slash + 1);
}

Object* LoadedOrRead(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

// The check is made just before each read, so an object that an earlier read brought in, or an ID
// listed twice, is not read again. An ID of 0 is a null reference and is skipped.
void ReadMissingObjects(const dynamic_array<int>& ids)
{
    for (int instanceID : ids)
        if (instanceID != 0 && Object::IDToPointer(instanceID) == nullptr)
            ReadObjectFromPersistentManager(instanceID);
}
}

// A new bundle starts with compatibility 1, but Transfer sets 0 before it reads, so data without
// that field ends up with 0.
AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PreloadTable(kMemDynamicArray), m_RuntimeCompatibility(1),
      m_IsStreamedSceneAssetBundle(false), m_ArchiveStorage(nullptr), m_DataFolderIsCached(false)
{
}

void AssetBundle::RebuildNameIndex()
{
    m_ContainerByName.clear();
    // The hint at the end puts equal names in container order: "a/x.png" and "b/x.mat" both become
    // "x", with the entry from "a" first.
    for (const auto& entry : m_Container)
        m_ContainerByName.insert(m_ContainerByName.end(), AssetBundleContainer::value_type(FileNameWithoutExtension(entry.first), entry.second));
}

// The range may lie in m_Container or in m_ContainerByName, so compare its iterators only with
// each other, never with the end of one of the maps.
AssetBundleRange AssetBundle::GetPathRange(const TolvaStr& path) const
{
    const TolvaStr query = NormalizeBundleLookupPath(path);
    if (query.find('/') != TolvaStr::npos)
        return m_Container.equal_range(query);
    const size_t dot = query.rfind('.');
    if (dot == TolvaStr::npos)
        return m_ContainerByName.equal_range(query);
    // A bare file name with extension: the first key, in key order, whose last component it is.
    for (const auto& entry : m_Container)
        if (LastComponent(entry.first) == query)
            return m_Container.equal_range(entry.first);
    // A key equal to the query would have matched in the loop, so this range is empty.
    return m_Container.equal_range(query);
}

void AssetBundle::AppendPreloadSlice(const AssetInfo& entry, dynamic_array<int>& ids) const
{
    // A size of zero or less appends nothing. With a table of 10, a slice at index 8 of size 5
    // appends entries 8 and 9 and stops.
    for (int32_t i = 0; i < entry.preloadSize; ++i)
    {
        const size_t index = size_t(entry.preloadIndex) + size_t(i);
        // A slice past the table comes from damaged data: take what the table holds.
        if (entry.preloadIndex < 0 || index >= m_PreloadTable.size())
            return;
        // Doubling the capacity keeps reallocations few on long slices.
        if (ids.size() == ids.capacity())
            ids.reserve(ids.capacity() == 0 ? 1 : ids.capacity() * 2);
        ids.push_back(m_PreloadTable[index].GetInstanceID());
    }
}

int AssetBundle::CollectPreloadData(const TolvaStr& name, bool includeAllMatches, dynamic_array<int>& ids) const
{
    ids.clear();
    if (name.empty() && !includeAllMatches)
    {
        if (m_MainAsset.preloadSize == 0)
            return 0;
        const int mainID = m_MainAsset.asset.GetInstanceID();
        // When the main asset is already in memory its ID comes back with an empty list: there is
        // nothing left to preload.
        if (Object::IDToPointer(mainID) != nullptr)
            return mainID;
        AppendPreloadSlice(m_MainAsset, ids);
        GetAssetBundleManager().CollectPreloadDataWithDependencies(m_Dependencies, ids, false);
        return mainID;
    }
    const AssetBundleRange range = name.empty() ? AssetBundleRange(m_Container.begin(), m_Container.end()) : GetPathRange(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (Object::IDToPointer(it->second.asset.GetInstanceID()) == nullptr)
            AppendPreloadSlice(it->second, ids);
        // Without includeAllMatches only the first entry counts, even if its asset was already
        // loaded and added nothing.
        if (!includeAllMatches)
            break;
    }
    GetAssetBundleManager().CollectPreloadDataWithDependencies(m_Dependencies, ids, false);
    return 0;
}

// Unlike CollectPreloadData it neither clears ids nor asks the manager for dependencies; both are
// left to the caller. The scan covers the whole container because several entries may name the
// same asset.
bool AssetBundle::CollectPreloadDataForInstanceID(int instanceID, dynamic_array<int>& ids) const
{
    bool found = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        AppendPreloadSlice(entry.second, ids);
        found = true;
    }
    return found;
}

void AssetBundle::LoadAssetObjects(const AssetInfo& entry, bool scriptsOnly) const
{
    dynamic_array<int> ids(kMemTempAlloc);
    AppendPreloadSlice(entry, ids);
    GetAssetBundleManager().CollectPreloadDataWithDependencies(m_Dependencies, ids, scriptsOnly);
    ReadMissingObjects(ids);
}

void AssetBundle::LoadMatching(AssetBundleRange range, int classID, bool firstOnly, dynamic_array<Object*>& result)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        // Scripts come first, then the asset, whose class can be checked only once it is loaded.
        // The rest of its preload objects follow after the check, so an asset of the wrong class
        // does not pull them in.
        LoadAssetObjects(it->second, true);
        Object* object = LoadedOrRead(it->second.asset.GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom(classID))
            continue;
        LoadAssetObjects(it->second, false);
        result.push_back(object);
        if (firstOnly)
            return;
    }
}

Object* AssetBundle::LoadAsset(const TolvaStr& name, int classID)
{
    dynamic_array<Object*> result(kMemTempAlloc);
    LoadMatching(GetPathRange(name), classID, true, result);
    return result.empty() ? nullptr : result[0];
}

void AssetBundle::LoadAssetWithSubAssets(const TolvaStr& name, int classID, dynamic_array<Object*>& result)
{
    result.clear();
    const AssetBundleRange range = name.empty() ? AssetBundleRange(m_Container.begin(), m_Container.end()) : GetPathRange(name);
    LoadMatching(range, classID, false, result);
}

Object* AssetBundle::GetMainAsset()
{
    LoadAssetObjects(m_MainAsset, true);
    dynamic_array<int> ids(kMemTempAlloc);
    // Gives 0 also when the main asset has no preload slice, and the result is then null.
    const int mainID = CollectPreloadData(TolvaStr(), false, ids);
    if (mainID == 0)
        return nullptr;
    ReadMissingObjects(ids);
    return LoadedOrRead(mainID);
}

void AssetBundle::GetAllAssetNames(std::vector<TolvaStr>& names) const
{
    names.clear();
    if (m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        if (names.empty() || names.back() != entry.first)
            names.push_back(entry.first);
}

void AssetBundle::GetAllScenePaths(std::vector<TolvaStr>& paths) const
{
    paths.clear();
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        paths.push_back(entry.first);
}

void AssetBundle::GetSceneNames(std::vector<TolvaStr>& names) const
{
    names.clear();
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        names.push_back(FileNameWithoutExtension(entry.first));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)
