#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

// A table of hashes kept as (key, hash) pairs in ascending key order with unique keys, stored as a
// "map". Lookups bisect, so they rely on that order; a reader keeps the stored order as it is.
template<class Key>
class SortedHashTable : public std::vector<std::pair<Key, Hash128>>
{
};

template<class Key>
struct SerializeTraits<SortedHashTable<Key>> : SerializeContainerTraits<SortedHashTable<Key>, std::pair<Key, Hash128>>
{
    static const char*  GetTypeString()     { return "map"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(SortedHashTable<Key>& data, size_t count, MemLabelId, bool) { data.assign(count, std::pair<Key, Hash128>()); }
};

// The build the player runs: the scenes in build order, the native plug-ins loaded at start-up,
// the feature switches fixed at build time, the engine version of the data, the layout hashes
// asset bundles are checked against and the renderers to try. A global game manager in context
// slot 10, read from "globalgamemanagers" and read-only afterwards, from any thread.
class BuildSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Names the scene files "level0", "level1", ... packs the version text and hands the layout
    // hashes to asset-bundle loading.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int             GetSceneCount() const                   { return static_cast<int>(scenes.size()); }
    int             GetSceneIndexByName(const TolvaStr& name) const;  // build index, -1 when none matches
    TolvaStr        GetScenePathAtIndex(int index) const;             // empty outside 0 .. count-1
    const TolvaStr& GetLevelFileName(int index) const;                // "level<index>"; empty outside the range
    Hash128         GetHashOfClass(int classID) const;                // all zero when absent
    Hash128         GetHashOfScript(const Hash128& key) const;        // all zero when absent

    // Serialized version 2; the authentication token is carried, never shown or interpreted.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<TolvaStr>       scenes;                 // scene paths; the position is the build index
    std::vector<TolvaStr>       levels;                 // not stored: the data file name of each scene
    std::vector<TolvaStr>       preloadedPlugins;       // native plug-ins loaded at start-up, in order
    SortedHashTable<int>        runtimeClassHashes;     // engine class ID -> layout hash
    SortedHashTable<Hash128>    scriptHashes;           // script hash key -> layout hash
    bool                        hasShadows;
    bool                        hasSoftShadows;
    bool                        hasLocalLightShadows;
    bool                        enableDynamicBatching;
    bool                        isDebugBuild;
    bool                        usesOnMouseEvents;      // the player loop sends mouse events to scripts
    bool                        hasClusterRendering;
    TolvaStr                    m_Version;              // "major.minor.patch" + release letter + build
    uint32_t                    m_NumericVersion;       // not stored: VersionStringToNumber(m_Version)
    dynamic_array<int>          m_GraphicsAPIs;         // renderer kinds, most preferred first

protected:
    ~BuildSettings() override {}

private:
    TolvaStr                    m_AuthToken;            // a secret of the build: never logged or reported
};

// Hash128 keys order by their first eight bytes as an unsigned little-endian number, then by the
// last eight the same way.
bool CompareHash128Keys(const Hash128& a, const Hash128& b);

BuildSettings* GetBuildSettings();  // the manager in context slot 10; null before it is loaded
