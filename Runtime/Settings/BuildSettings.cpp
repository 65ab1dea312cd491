/*
 * Answers questions about the build being played: which index a scene name has, which file holds a
 * level, which layout hash belongs to a class or script. Data arrives through Transfer, which
 * reads the stored fields in a fixed order, and AwakeFromLoad must run after it to derive what is
 * not stored and to publish the hash tables to asset-bundle loading. The hash lookups share one
 * bisecting helper and so depend on the tables arriving sorted. Callers reach the loaded object
 * through GetBuildSettings.
 */
#include "Runtime/Settings/BuildSettings.h"

#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringConversion.h"

#include <algorithm>
#include <cstdio>

namespace
{
const char kDefaultVersion[] = "1.6.0";

// Matches the callback signature of the registry and ignores its argument; the class callbacks are
// added when the registry runs it, not during static initialization.
void AddBuildSettingsRegistration(void*)
{
    AddCoreClassRegistration(&BuildSettings::RegisterClassCallbacks);
}

InitCleanupRegistration gBuildSettingsRegistration(AddBuildSettingsRegistration, nullptr);

// Starts with byte 7 and shifts it upward, so byte 0 ends in the lowest bits whatever the byte
// order of the machine. Bytes FF 00 00 00 00 00 00 00 give 255; a lone 01 in byte 7 gives 2 to the
// power 56.
uint64_t ReadLittleEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The sizes are compared first because StrNICmp looks at a.size() characters only: without that
// test "Level" would equal "Level1".
bool EqualsIgnoringCase(const TolvaStr& a, const TolvaStr& b)
{
    return a.size() == b.size() && StrNICmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The order given by less must be the one the table is sorted by, or the bisection can miss a key
// that is present.
template<class Key, class Less>
Hash128 FindHash(const SortedHashTable<Key>& table, const Key& key, Less less)
{
    typename SortedHashTable<Key>::const_iterator it = std::lower_bound(
        table.begin(), table.end(), key, [&](const std::pair<Key, Hash128>& entry, const Key& wanted) { return less(entry.first, wanted); });
    // lower_bound stops at the first key not less than the wanted one, which may be a larger key.
    // With keys -5, 1 and 114, looking for 2 stops at 114, and 2 < 114 shows that 2 is absent;
    // looking for 200 reaches the end.
    if (it == table.end() || less(key, it->first))
        return Hash128();
    return it->second;
}
}

// A strict order: equal keys give false both ways, which is how FindHash recognizes a match.
bool CompareHash128Keys(const Hash128& a, const Hash128& b)
{
    const uint64_t aLow = ReadLittleEndian64(a.bytes), bLow = ReadLittleEndian64(b.bytes);
    if (aLow != bLow)
        return aLow < bLow;
    return ReadLittleEndian64(a.bytes + 8) < ReadLittleEndian64(b.bytes + 8);
}

// Both version fields start from the same constant, so they agree even before anything is loaded.
BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , hasShadows(true)
    , hasSoftShadows(true)
    , hasLocalLightShadows(true)
    , enableDynamicBatching(true)
    , isDebugBuild(true)
    , usesOnMouseEvents(true)
    , hasClusterRendering(false)
    , m_Version(kDefaultVersion)
    , m_NumericVersion(VersionStringToNumber(kDefaultVersion))
    , m_GraphicsAPIs(label)
{
}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The level names are rebuilt from the scene count on each call, so a second load with fewer
    // scenes leaves no old names behind.
    levels.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "level%d", static_cast<int>(i));
        levels[i] = name;
    }
    // The stored text may differ from the constructor's default, so the packed number has to be
    // computed again here.
    m_NumericVersion = VersionStringToNumber(m_Version.c_str());

    // Asset bundles are checked against the hashes of the build that runs.
    BuildSettingsHashes& hashes = GetBuildSettingsHashes();
    // Inserting does not replace entries that already exist, so the tables are emptied first;
    // otherwise hashes of an earlier load would survive.
    hashes.runtimeClassHashes.clear();
    hashes.runtimeClassHashes.insert(runtimeClassHashes.begin(), runtimeClassHashes.end());
    hashes.scriptHashes.clear();
    hashes.scriptHashes.insert(scriptHashes.begin(), scriptHashes.end());
}

// A scene "Assets/Sub/Level1.ext" answers to "Level1" and to "Sub/Level1", in any case, but not to
// its whole path or to a name with the extension. The scan runs in build order, so the lowest
// index wins when several scenes match.
int BuildSettings::GetSceneIndexByName(const TolvaStr& name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const TolvaStr withoutExtension = StripPathNameExtension(scenes[i]);
        const TolvaStr fullForm = StripFirstPathComponent(withoutExtension);
        const TolvaStr shortForm = StripPathNameExtension(GetPathNameLastComponent(scenes[i]));
        if (EqualsIgnoringCase(name, shortForm) || EqualsIgnoringCase(name, fullForm))
            return static_cast<int>(i);
    }
    return -1;
}

TolvaStr BuildSettings::GetScenePathAtIndex(int index) const
{
    if (index < 0 || index >= GetSceneCount())
        return TolvaStr();
    return scenes[static_cast<size_t>(index)];
}

// The bound is the size of levels, not of scenes, so until AwakeFromLoad has run every index gives
// the empty string. The result refers to the stored element or to a static string, and must not be
// kept across a change of levels.
const TolvaStr& BuildSettings::GetLevelFileName(int index) const
{
    static const TolvaStr empty;
    if (index < 0 || static_cast<size_t>(index) >= levels.size())
        return empty;
    return levels[static_cast<size_t>(index)];
}

Hash128 BuildSettings::GetHashOfClass(int classID) const
{
    return FindHash(runtimeClassHashes, classID, [](int a, int b) { return a < b; });
}

Hash128 BuildSettings::GetHashOfScript(const Hash128& key) const
{
    return FindHash(scriptHashes, key, CompareHash128Keys);
}

// The order of these calls is the binary layout: moving, adding or removing one shifts everything
// after it for readers that do not use a type tree. The names matter to readers that match fields
// by name.
template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    // Pads the stream after the one-byte flags and before the text. The type tree records this on
    // the last flag, so a flag added after hasClusterRendering would have to come before this
    // call.
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

// The byte-swapping writer does nothing; the manager holds no references.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(BuildSettings)
void BuildSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void BuildSettings::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void BuildSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }

// The cast is unchecked and relies on the slot holding a BuildSettings; a null slot stays null.
BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetManagerFromContext(ManagerContext::kBuildSettings));
}
