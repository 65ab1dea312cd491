#pragma once

// A loaded asset bundle's table of contents (class 142): the paths under which the bundle offers
// its assets, the objects each asset needs loaded first, the main asset, the bundles it depends
// on and whether it holds scenes. While loaded it owns the bundle's open archive.
//
// The tables are written only while the bundle is read from its file, before it is registered
// with the asset-bundle manager; afterwards they are read-only, also for the preload thread,
// which reaches them only under the manager's table lock.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <vector>

class ArchiveStorageReader;

// One entry of the bundle's tables: the slice of the preload table the asset needs, and the asset.
struct AssetInfo
{
    int32_t      preloadIndex = 0;
    int32_t      preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString()  { return "AssetInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// Keys compare byte by byte; equal keys keep their insertion order.
typedef std::multimap<TolvaStr, AssetInfo> AssetBundleContainer;
typedef std::pair<AssetBundleContainer::const_iterator, AssetBundleContainer::const_iterator> AssetBundleRange;

class AssetBundle : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AssetBundle(MemLabelId label, ObjectCreationMode mode);

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Entries of m_Container (or of the name index) that a path or bare name selects; see the .cpp.
    AssetBundleRange GetPathRange(const TolvaStr& path) const;
    bool             Contains(const TolvaStr& name) const    { AssetBundleRange r = GetPathRange(name); return r.first != r.second; }

    // Fills ids with the objects the matching assets need (dependencies added and ordered by the
    // manager); the main asset's instance ID for an empty name without includeAllMatches, else 0.
    int  CollectPreloadData(const TolvaStr& name, bool includeAllMatches, dynamic_array<int>& ids) const;
    // Appends the preload objects of every entry whose asset is instanceID; whether one matched.
    bool CollectPreloadDataForInstanceID(int instanceID, dynamic_array<int>& ids) const;

    // The first asset of the path range derived from classID, loading what it needs; or null.
    Object* LoadAsset(const TolvaStr& name, int classID);
    // Every such asset of the range (of the whole container for an empty name), in container order.
    void    LoadAssetWithSubAssets(const TolvaStr& name, int classID, dynamic_array<Object*>& result);
    // The main asset, loaded with what it needs; null when the bundle has none.
    Object* GetMainAsset();

    // Container keys: unique ones (none for a scene bundle); all (only a scene bundle); scene names.
    void GetAllAssetNames(std::vector<TolvaStr>& names) const;
    void GetAllScenePaths(std::vector<TolvaStr>& paths) const;
    void GetSceneNames(std::vector<TolvaStr>& names) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<PPtr<Object>>   m_PreloadTable;
    AssetBundleContainer          m_Container;
    AssetBundleContainer          m_ContainerByName;        // keys reduced to file names without extension
    AssetInfo                     m_MainAsset;
    uint32_t                      m_RuntimeCompatibility;
    ConstantString                m_AssetBundleName;
    std::vector<ConstantString>   m_Dependencies;
    bool                          m_IsStreamedSceneAssetBundle;
    // Not stored: the open archive (released by UnloadAssetBundle, never by the destructor) and the
    // folder of converted data ("" when the bundle reads the file it was loaded from).
    ArchiveStorageReader*         m_ArchiveStorage;
    TolvaStr                      m_DataFolder;
    bool                          m_DataFolderIsCached;

protected:
    ~AssetBundle() override {}

private:
    void RebuildNameIndex();
    // Loads the objects of entry (with dependencies), only scripts when scriptsOnly.
    void LoadAssetObjects(const AssetInfo& entry, bool scriptsOnly) const;
    void AppendPreloadSlice(const AssetInfo& entry, dynamic_array<int>& ids) const;
    // Loads every entry of the range whose asset derives from classID into result; the first only
    // when firstOnly.
    void LoadMatching(AssetBundleRange range, int classID, bool firstOnly, dynamic_array<Object*>& result);
};

// A multimap is stored as a "map": a count, then each key and value.
template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : SerializeContainerTraits<std::multimap<Key, Value, Compare, Allocator>, std::pair<Key, Value>>
{
    static const char*  GetTypeString()     { return "map"; }
    static constexpr bool kContiguous = false;
};

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    if (transfer.IsOldVersion(1))
    {
        // The first layout: paths to plain references, no preload table.
        std::multimap<TolvaStr, PPtr<Object>> container;
        PPtr<Object> mainAsset;
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_Container.clear();
        for (const auto& entry : container)
        {
            AssetInfo info;
            info.asset = entry.second;
            m_Container.insert(m_Container.end(), AssetBundleContainer::value_type(entry.first, info));
        }
        m_MainAsset = AssetInfo();
        m_MainAsset.asset = mainAsset;
    }
    else
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        if (!transfer.IsOldVersion(2))
            transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
    RebuildNameIndex();
}
