#pragma once

// The registry of the loaded asset bundles: by bundle name (for dependency lookups) and by scene
// name (for scene loads), and the ordering of preload lists with what dependency bundles supply.
// It owns no bundle.
//
// The main thread registers and unregisters; the preload thread collects preload data during scene
// loads. A read/write lock keeps them apart: collecting holds it shared for the whole walk over
// the tables and the bundles they point to, registering and unregistering hold it exclusively, so
// an unloading bundle is destroyed only after every walk that could still see it has ended.

#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <shared_mutex>
#include <utility>
#include <vector>

class AssetBundle;

class AssetBundleManager
{
public:
    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // Enters the bundle under its bundle name (the last registered wins) and its scene names (the
    // first registered keeps a scene; later ones are warned about).
    void     RegisterAssetBundle(AssetBundle& bundle);
    // Removes the entries that point to this bundle; entries of other bundles stay. Waits for any
    // collection in progress.
    void     UnregisterAssetBundle(AssetBundle& bundle);
    // "archive:/<folder>/BuildPlayer-<scene>" inside the archive of the bundle holding the scene
    // (case-sensitive), or "".
    TolvaStr GetSceneFilePath(const TolvaStr& sceneName) const;
    // Adds to ids what the named dependency bundles supply for them (recursively, each ID expanded
    // once), keeps only scripts when scriptsOnly, and orders the list for reading: scripts first,
    // then by file and local identifier. Any thread.
    void     CollectPreloadDataWithDependencies(const std::vector<ConstantString>& dependencies,
                                                dynamic_array<int>& ids, bool scriptsOnly) const;

    AssetBundle* FindBundleByName(const char* name) const;   // null when none is registered
    AssetBundle* FindBundleByScene(const TolvaStr& scene) const;

private:
    typedef std::vector<std::pair<ConstantString, AssetBundle*>> NameTable;

    NameTable::const_iterator FindNameLocked(const char* name) const;
    AssetBundle* FindBundleByNameLocked(const char* name) const;

    NameTable                            m_BundlesByName;    // sorted by unsigned byte order of the names
    std::map<TolvaStr, AssetBundle*>     m_BundlesByScene;
    mutable std::shared_mutex            m_TablesLock;
};

// The instance, made by the start-up pass and freed by the clean-up pass; null outside them.
AssetBundleManager& GetAssetBundleManager();
AssetBundleManager* GetAssetBundleManagerPtr();
